// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The mileage log beside a data file: every field written and read back,
// damaged and hostile files (refused whole, or one trip left out and
// named), the atomic write, and the log taken along by Save File As.

#include "mileage/mileagefile.h"
#include "platform/fileservices.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quillary;

Q_DECLARE_METATYPE(quillary::MileageStatus)

namespace {

MileageLog sample()
{
    MileageLog log;
    log.vehicles = {{QStringLiteral("Van \"blue\""), QDate(2023, 3, 1),
                     {{2024, 300000, 400001, CarMethod::ActualExpenses}, {2025, 400001, {}, CarMethod::StandardRate}}},
                    {QStringLiteral("Car"), QDate(), {}}};
    Trip a;
    a.date = QDate(2025, 1, 6);
    a.vehicle = QStringLiteral("Van \"blue\"");
    a.kind = TripKind::Business;
    a.from = QStringLiteral("Office\\HQ");
    a.to = QStringLiteral("Müller GmbH\tDock 3");
    a.purpose = QStringLiteral("Install, line\nbreak");
    a.odometerStart = 400001;
    a.odometerEnd = 400126;
    a.notes = QStringLiteral("Parking 5.00 \u0001");
    Trip b;
    b.date = QDate(2025, 2, 29 - 1);
    b.kind = TripKind::Charity;
    b.miles = 73;
    log.trips = {a, b};
    for (int k = 0; k < kTripKinds; ++k) {
        Trip t = b;
        t.kind = TripKind(k);
        log.trips.push_back(t);
    }
    return log;
}

} // namespace

class TestMileageFile : public QObject {
    Q_OBJECT

private slots:
    void everyFieldReadsBack()
    {
        const MileageLog log = sample();
        const QByteArray bytes = encodeMileage(log);
        const MileageFile read = decodeMileage(bytes);
        QCOMPARE(read.status, MileageStatus::Ok);
        QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'\n')));
        QVERIFY(read.log == log);
        QCOMPARE(encodeMileage(read.log), bytes);
        // What Qt's own reader makes of it: valid JSON.
        QVERIFY(QJsonDocument::fromJson(bytes).isObject());
        QCOMPARE(decodeMileage(encodeMileage(MileageLog{})).status, MileageStatus::Ok);
    }

    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<MileageStatus>("status");
        QTest::addColumn<int>("trips");
        QTest::addColumn<QString>("problem");
        const QByteArray head = "{\"format\": \"quillary-mileage\", \"version\": 1, \"vehicles\": [], ";
        QTest::newRow("not JSON") << QByteArray("trips,miles\n") << MileageStatus::Damaged << 0 << "not a mileage log";
        QTest::newRow("empty") << QByteArray() << MileageStatus::Damaged << 0 << "not a mileage log";
        QTest::newRow("deep nesting") << QByteArray(5000, '[') << MileageStatus::Damaged << 0 << "not a mileage log";
        QTest::newRow("other format") << QByteArray("{\"format\": \"quillary-import-rules\", \"version\": 1}") << MileageStatus::Damaged << 0 << "does not say";
        QTest::newRow("no version") << QByteArray("{\"format\": \"quillary-mileage\"}") << MileageStatus::Damaged << 0 << "which version";
        QTest::newRow("later version") << QByteArray("{\"format\": \"quillary-mileage\", \"version\": 2}") << MileageStatus::Unsupported << 0 << "version 2";
        QTest::newRow("no lists") << QByteArray("{\"format\": \"quillary-mileage\", \"version\": 1}") << MileageStatus::Damaged << 0 << "no list";
        QTest::newRow("bad date left out") << head + "\"trips\": [{\"date\": \"2025-02-30\", \"kind\": \"business\", \"miles\": \"3\"}, {\"date\": \"2025-02-28\", \"kind\": \"business\", \"miles\": \"3\"}]}" << MileageStatus::Ok << 1 << "trip 1 is left out: it has no date";
        QTest::newRow("unknown kind") << head + "\"trips\": [{\"date\": \"2025-02-28\", \"kind\": \"joyride\"}]}" << MileageStatus::Ok << 0 << "joyride";
        QTest::newRow("number for miles") << head + "\"trips\": [{\"date\": \"2025-02-28\", \"kind\": \"business\", \"miles\": 3}]}" << MileageStatus::Ok << 0 << "miles is not a text";
        QTest::newRow("negative miles") << head + "\"trips\": [{\"date\": \"2025-02-28\", \"kind\": \"business\", \"miles\": \"-3\"}]}" << MileageStatus::Ok << 0 << "not a number of miles";
        QTest::newRow("long purpose") << head + "\"trips\": [{\"date\": \"2025-02-28\", \"kind\": \"business\", \"purpose\": \"" + QByteArray(201, 'x') + "\"}]}" << MileageStatus::Ok << 0 << "longer than 200";
        QTest::newRow("a trip that is a number") << head + "\"trips\": [7]}" << MileageStatus::Ok << 0 << "not a trip";
    }
    void hostileFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(MileageStatus, status);
        QFETCH(int, trips);
        QFETCH(QString, problem);
        const MileageFile read = decodeMileage(bytes);
        QCOMPARE(read.status, status);
        QCOMPARE(int(read.log.trips.size()), trips);
        QVERIFY2(read.problems.join(u'\n').contains(problem), qPrintable(read.problems.join(u'\n')));
        QCOMPARE(read.writable(), status == MileageStatus::Ok);
    }

    void duplicateVehicleLeftOut()
    {
        const QByteArray bytes = "{\"format\": \"quillary-mileage\", \"version\": 1, \"vehicles\": ["
                                 "{\"name\": \"Van\"}, {\"name\": \"VAN\"}], \"trips\": []}";
        const MileageFile read = decodeMileage(bytes);
        QCOMPARE(int(read.log.vehicles.size()), 1);
        QVERIFY(read.problems.join(u' ').contains(QStringLiteral("vehicle 2 is left out")));
    }

    void filesOnDisk()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("Taxrecs.dat"));
        QCOMPARE(mileagePath(data), data + QStringLiteral(".mileage"));
        QCOMPARE(readMileageFile(mileagePath(data)).status, MileageStatus::Missing);
        FileServices files;
        QString error;
        QVERIFY2(writeMileageFile(files, mileagePath(data), sample(), &error), qPrintable(error));
        const MileageFile read = readMileageFile(mileagePath(data));
        QCOMPARE(read.status, MileageStatus::Ok);
        QVERIFY(read.log == sample());

        // A folder in its place is not a file; too large is refused unread.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Other.dat.mileage")));
        QCOMPARE(readMileageFile(dir.filePath(QStringLiteral("Other.dat.mileage"))).status,
                 MileageStatus::Unreadable);
        QFile big(dir.filePath(QStringLiteral("Big.dat.mileage")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(kMaxMileageFileSize + 1));
        big.close();
        const MileageFile tooLarge = readMileageFile(big.fileName());
        QCOMPARE(tooLarge.status, MileageStatus::Damaged);
        QVERIFY(tooLarge.problems.join(u' ').contains(QStringLiteral("more than")));

        // A failed write leaves the old log as it was.
        const QByteArray before = encodeMileage(sample());
        files.setFaultInjector([](const QString&) { return true; });
        QVERIFY(!writeMileageFile(files, mileagePath(data), MileageLog{}, &error));
        QVERIFY(!error.isEmpty());
        QFile kept(mileagePath(data));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
    }

    void takenAlongBySaveAs()
    {
        QTemporaryDir dir;
        FileServices files;
        const QString from = dir.filePath(QStringLiteral("A.dat"));
        const QString to = dir.filePath(QStringLiteral("B.dat"));
        QVERIFY(copyMileageAlong(files, from, to)); // nothing to take
        QVERIFY(!QFile::exists(mileagePath(to)));
        QFile damaged(mileagePath(from));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a log");
        damaged.close();
        QVERIFY(copyMileageAlong(files, from, to));
        QFile copy(mileagePath(to));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("not a log"));
        QVERIFY(copyMileageAlong(files, from, from));
    }
};

QUILLARY_CORE_TEST_MAIN(TestMileageFile)
#include "tst_mileagefile.moc"
