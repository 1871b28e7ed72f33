// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>

namespace quillary {

// A fork, for the register's mark of a part of a split payment: one line
// that branches in two. Drawn, as the paperclip is, so that it shows
// without a font or an icon theme that has it.
const QIcon& splitIcon();

} // namespace quillary
