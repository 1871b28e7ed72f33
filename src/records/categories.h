// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/taxrecord.h"

#include <QString>
#include <QStringList>

namespace quillary {

// The type names of one kind, in the order they are offered.
const QStringList& typeList(Kind kind);
// The entry selected after a list is filled.
QString defaultType(Kind kind);

} // namespace quillary
