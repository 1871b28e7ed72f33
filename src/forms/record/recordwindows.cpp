// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms/record/recordwindows.h"

#include "forms/record/quillary.h"

namespace quillary {

RecordWindow* QuillaryWindows::createWindow()
{
    return new Quillary(state(), *this);
}

} // namespace quillary
