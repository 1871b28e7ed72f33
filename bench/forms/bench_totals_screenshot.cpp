// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Shows the totals window on 25 listed records and saves a picture of it,
// of all years or of the one year given (the records are of 1996):
//   bench_totals_screenshot OUTPUT.png [YEAR]
// Prints how long the window took to build and paint.
#include "forms/totals/taxtot.h"
#include "platform/dialogs.h"
#include "platform/fileservices.h"
#include "platform/help.h"
#include "platform/localeservices.h"
#include "platform/printer.h"
#include "platform/settingsstore.h"
#include "records/datafile.h"
#include "session/appstate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Help service whose showSection does nothing; it fills the help slot of the AppState built in
// main, so any help the window asks for during the run goes nowhere.
class NoHelp final : public quillary::HelpService {
public:
    void showSection(const QString&) override {}
};

// Builds the i-th listed record, all of kind {false, false}, type Other and of 1996: description,
// party and pay method cycle together by i % 5, the month runs 1 + i % 12 and the day 10 + i % 19,
// so days stay within 10..28 and are valid in every month; e.g. i = 7 gives 8/17/1996, "Charity
// gala ticket", "City Food Bank", "Cash".
quillary::TaxRecord record(int i)
{
    static const char* descriptions[] = {"Prescription glasses", "Dentist check-up",
                                         "Charity gala ticket", "Tax software",
                                         "Hospital parking"};
    static const char* parties[] = {"Vision Center Inc.", "Dr. Maria Gonzales",
                                    "City Food Bank", "Software Warehouse", "General Hospital"};
    static const char* methods[] = {"Credit Card", "Check", "Cash", "Debit Card", "Money Order"};
    quillary::TaxRecord r;
    r.setKind({false, false});
    r.setField(quillary::Field::Type, QStringLiteral("Other"));
    r.setField(quillary::Field::Date, QStringLiteral("%1/%2/1996").arg(1 + i % 12).arg(10 + i % 19));
    // Spreads the amounts over 0..899999 before the factor of 100 below: i = 0 gives 13757, passed
    // as 1375700; i = 1 gives 27514.
    const qint64 cents = (13757 * (i + 1)) % 900000;
    r.setField(quillary::Field::Amount, quillary::currencyToText({cents * 100}));
    // Invoice numbers step by 37 from INV-100000, so the 25 records run up to INV-100888 and no
    // two share one.
    r.setField(quillary::Field::Invoice, QStringLiteral("INV-%1").arg(100000 + i * 37));
    r.setField(quillary::Field::Description, QString::fromLatin1(descriptions[i % 5]));
    r.setField(quillary::Field::Party, QString::fromLatin1(parties[i % 5]));
    r.setField(quillary::Field::PayMethod, QString::fromLatin1(methods[i % 5]));
    return r;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // With no argument the picture goes to totals.png in the working folder.
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("totals.png");

    // The data file and settings.ini are made inside this folder, which QTemporaryDir removes when
    // main returns.
    QTemporaryDir dir;
    std::vector<quillary::TaxRecord> records;
    for (int i = 0; i < 25; ++i)
        records.push_back(record(i));
    const QString path = dir.filePath(QStringLiteral("Taxrecs.dat"));
    QFile file(path);
    // A failed open or write ends the run with 1 before any window is built.
    if (!file.open(QIODevice::WriteOnly) || file.write(quillary::encodeRecords(records)) < 0)
        return 1;
    // Closing flushes QFile's buffer, so the whole file is on disk before Taxtot reads it through
    // state.filename.
    file.close();

    quillary::QtDialogs dialogs;
    quillary::SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    quillary::FileServices files;
    NoHelp help;
    quillary::Printer printer;
    quillary::AppState state({dialogs, settings, files, help, printer});
    state.filename = path;
    QString presfile = path;

    QElapsedTimer timer;
    // The build time below covers constructing the window, its load sequence, the optional year
    // and one round of events.
    timer.start();
    quillary::Taxtot totals(state, &presfile);
    totals.load();
    if (argc > 2)
        totals.setYear(QString::fromLocal8Bit(argv[2]).toInt());
    totals.show();
    QApplication::processEvents();
    const qint64 shown = timer.elapsed();
    // These extra rounds fall outside the measured time and let pending layout and paints finish
    // before the grab.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();

    // grab renders the window into a pixmap, and save picks the image format from the output
    // name's suffix; the exit code is 0 only when saving worked.
    const bool saved = totals.grab().save(output);
    std::printf("totals window with %d rows built and shown in %lld ms; picture %s: %s\n",
                totals.gridRowCount(), static_cast<long long>(shown), saved ? "saved" : "NOT saved",
                qPrintable(output));
    return saved ? 0 : 1;
}
