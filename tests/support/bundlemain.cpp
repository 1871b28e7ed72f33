// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main() of a bundle of test files (see testmain.h).

#include "support/testmain.h"

int main(int argc, char* argv[])
{
    return quillary::test::runTestBundle(argc, argv);
}
