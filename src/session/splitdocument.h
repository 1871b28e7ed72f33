// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/splitfile.h"
#include "session/sidedocument.h"

namespace quillary {

struct SplitTraits {
    using File = SplitFile;
    using Content = SplitPayments;
    static QString path(const QString& dataPath) { return splitsPath(dataPath); }
    static File read(const QString& path) { return readSplitFile(path); }
    static bool write(const FileServices& files, const QString& path, const Content& payments,
                      QString* error)
    {
        return writeSplitFile(files, path, payments, error);
    }
    static void take(File& file, const Content& payments)
    {
        file.status = SplitFileStatus::Ok;
        file.payments = payments;
        file.problems.clear();
    }
    static QString name() { return QStringLiteral("the file of split payments"); }
};

// Which payments of an open data file were split, shared by the record
// window and the register.
class SplitDocument final : public SideDocument<SplitTraits> {
public:
    using SideDocument::SideDocument;
};

} // namespace quillary
