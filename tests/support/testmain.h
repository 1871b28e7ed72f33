// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How a test program starts. The test files of a folder are built into one
// program, a bundle (QUILLARY_TEST_BUNDLE): each file registers its entry
// under the file's name, and the bundle runs the one its first argument
// names ("tests_records tst_datafile -v2"). One program is linked for many
// test classes, and each class is still a test of its own for CTest, which
// names the subject that failed. Built without QUILLARY_TEST_BUNDLE, a test
// file is a program of its own, as a developer may build one alone.
//
// A test that starts itself again as a child (applicationFilePath with
// arguments of its own) reaches the same entry: the bundle keeps the
// name of the test it runs in QUILLARY_TEST_NAME, which the child inherits.

namespace quillary::test {

using TestEntry = int (*)(int argc, char* argv[]);

// Registers entry under the base name of file ("tests/records/tst_datafile.cpp"
// gives "tst_datafile"); a name registered twice stops the bundle.
struct TestRegistration {
    TestRegistration(const char* file, TestEntry entry);
};

// The bundle's main: runs the test its first argument names with the other
// arguments, or the one QUILLARY_TEST_NAME names with all of them; lists
// the tests with --list.
int runTestBundle(int argc, char* argv[]);

} // namespace quillary::test

// Opens the definition of a test file's entry: main() in a program of its
// own, a registered function in a bundle.
#ifdef QUILLARY_TEST_BUNDLE
#define QUILLARY_TEST_ENTRY(argc, argv)                                                  \
    static int quillaryTestEntry(int argc, char* argv[]);                               \
    static const ::quillary::test::TestRegistration quillaryTestRegistration(           \
        __FILE__, &quillaryTestEntry);                                                   \
    static int quillaryTestEntry(int argc, char* argv[])
#else
#define QUILLARY_TEST_ENTRY(argc, argv) int main(int argc, char* argv[])
#endif
