// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of "Export Tax Package..." on a year of 2,000 records of which 500
// have a receipt of 100 KB (a photo, stored as it is):
//  - the whole command, from the menu to the closing message: the receipts
//    index read and settled, the summary and the worksheet printed to PDF,
//    the CSV and TXF files made, the 50 MB archive written and flushed to
//    the disk (target: under 5 s);
//  - the archive alone, written from the same files (under 3 s);
//  - the same archive with the receipts deflated, as scans of a kind that
//    is not compressed already are (figure only).
#include "benchplatform.h"
#include "benchstats.h"

#include "forms/summary/taxpackage.h"
#include "forms/summary/taxsum.h"
#include "platform/localeservices.h"
#include "platform/zipwriter.h"
#include "receipts/receiptstore.h"
#include "records/categories.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

using namespace quillary;
using namespace quillary::bench;

constexpr int kRecords = 2000;
constexpr int kReceipts = 500;
constexpr int kReceiptBytes = 100 * 1024;

TaxRecord record(int i)
{
    TaxRecord r;
    const Kind kind{i % 3 != 0, i % 5 == 0};
    r.setKind(kind);
    const QStringList& types = typeList(kind);
    r.setField(Field::Type, types.at((i / 7) % int(types.size())));
    r.setField(Field::Date, shortDate(QDate(2024, 1, 1).addDays(i % 366)));
    r.setField(Field::Amount, currencyToText({qint64(i % 5000) * 100 + 99}));
    r.setField(Field::Invoice, QStringLiteral("N%1").arg(i));
    r.setField(Field::Description, QStringLiteral("Record %1").arg(i));
    r.setField(Field::Party, QStringLiteral("Party %1").arg(i % 97));
    r.setField(Field::PayMethod, QStringLiteral("Card"));
    return r;
}

// Answers the save dialog with the package's path and every message with
// OK, keeping the last one.
class PackageDialogs final : public Dialogs {
public:
    explicit PackageDialogs(QString path)
        : path_(std::move(path))
    {
    }
    Answer message(const QString& text, Buttons, Icon icon, const QString&) override
    {
        last = text;
        failed = failed || icon != Icon::Information;
        return Answer::Ok;
    }
    QString input(const QString&, const QString&) override { return {}; }
    int choose(const QString&, const QStringList& choices, Icon, const QString&) override
    {
        failed = true;
        return int(choices.size()) - 1;
    }
    std::optional<QString> openFileName(const QString&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const QString&) override { return std::nullopt; }
    std::optional<QString> exportFileName(const QString&, const QString&, const QString&) override
    {
        return path_;
    }
    void runModal(QDialog&) override {}

    QString last;
    bool failed = false;

private:
    QString path_;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    Clock::setFixedToday(QDate(2025, 3, 1));

    QTemporaryDir dir;
    const QString dataPath = dir.filePath(QStringLiteral("Taxrecs.dat"));
    const QString zipPath = dir.filePath(QStringLiteral("Taxrecs 2024 tax package.zip"));
    std::vector<TaxRecord> records;
    for (int i = 0; i < kRecords; ++i)
        records.push_back(record(i));
    {
        QFile data(dataPath);
        if (!data.open(QIODevice::WriteOnly) || data.write(encodeRecords(records)) < 0)
            return 1;
    }

    // Every fourth record has a receipt: random bytes, as a photo's are
    // next to incompressible.
    const QString folder = receiptFolder(dataPath);
    QDir().mkdir(folder);
    ReceiptIndex index;
    QRandomGenerator random(11);
    QByteArray bytes(kReceiptBytes, Qt::Uninitialized);
    for (int n = 0; n < kReceipts; ++n) {
        const TaxRecord& r = records[std::size_t(n * (kRecords / kReceipts))];
        const QString name = receiptFileName(r, QStringLiteral("jpg"));
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        index.links.push_back(linkTo(name, r));
    }
    FileServices files;
    if (!writeIndex(files, folder, index))
        return 1;

    PackageDialogs dialogs(zipPath);
    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    NoHelp help;
    Printer printer;
    AppState state{Platform{dialogs, settings, files, help, printer}};
    state.filename = dataPath;
    Taxsum summary(state);
    if (!summary.load() || summary.year() != YearChoice(2024))
        return 1;

    const double command = medianMs(3, [&] {
        summary.findChild<QAction*>(QStringLiteral("exportpackage"))->trigger();
    });
    const qint64 size = QFileInfo(zipPath).size();

    // The archive alone, from the same files.
    std::vector<ZipEntry> stored;
    std::vector<ZipEntry> deflated;
    for (const ReceiptLink& link : index.links) {
        const QString source = QDir(folder).filePath(link.file);
        stored.push_back(ZipEntry::fromFile(packageReceiptName(link.file), source, false));
        deflated.push_back(ZipEntry::fromFile(packageReceiptName(link.file), source, true));
    }
    const QString alone = dir.filePath(QStringLiteral("alone.zip"));
    bool written = true;
    const double storedMs =
        medianMs(3, [&] { written = writeZipAtomically(alone, stored) && written; });
    const double deflatedMs =
        medianMs(3, [&] { written = writeZipAtomically(alone, deflated) && written; });

    std::printf("a year of %d records, %d receipts of %d KB; package %.1f MB\n", kRecords,
                kReceipts, kReceiptBytes / 1024, double(size) / 1e6);
    std::printf("%s\n", qPrintable(dialogs.last));
    printFigure("Export Tax Package, menu to closing message", command, 5000);
    printFigure("the archive alone, receipts stored", storedMs, 3000);
    printFigure("the archive alone, receipts deflated", deflatedMs);
    return dialogs.failed || !written || size < qint64(kReceipts) * kReceiptBytes ? 1 : 0;
}
