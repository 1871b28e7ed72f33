// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the tests of the file services share: records of one byte repeated,
// and a temporary folder for each test.

#include <QByteArray>
#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quillary::test {

inline constexpr int kFileRecordLength = 130;

// A record of the data file's length, every byte fill.
inline QByteArray filledRecord(char fill)
{
    return QByteArray(kFileRecordLength, fill);
}

// No Q_OBJECT: the tests deriving from it are the test objects.
class FileServicesFixture : public QObject {
protected:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path(const QString& name) const { return dir_->filePath(name); }

    void initCase()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void cleanupCase()
    {
        QDir::setCurrent(dir_->path()); // never leave the test inside a removed folder
        dir_.reset();
    }
};

} // namespace quillary::test
