// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The mileage log window: opened from the record window's Records menu on
// the file's log; every edit, new trip, delete, vehicle change and import
// written at once and taken back by Undo byte for byte; sorting and
// filtering only look; a damaged log is told and kept as it is; a
// read-only folder and a full disk change nothing and are told.

#include "forms/record/recordfixture.h"

#include "forms/mileage/mileagemodel.h"
#include "forms/mileage/mileagewindow.h"
#include "forms/mileage/tripimportdialog.h"
#include "forms/mileage/vehicledialog.h"
#include "mileage/mileagefile.h"
#include "support/ordinaryuser.h"
#include "support/smalldisk.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QUndoStack>
#include <sys/stat.h>

using namespace quillary;
using namespace quillary::test;

namespace {

Trip trip(int day, const char* to, qint64 tenths, TripKind kind = TripKind::Business)
{
    Trip t;
    t.date = QDate(2025, 3, day);
    t.vehicle = QStringLiteral("Van");
    t.kind = kind;
    t.from = QStringLiteral("Office");
    t.to = QString::fromLatin1(to);
    t.purpose = QStringLiteral("Visit");
    t.miles = tenths;
    return t;
}

MileageLog sampleLog()
{
    MileageLog log;
    log.vehicles = {{QStringLiteral("Van"), QDate(2023, 3, 1), {{2025, {}, {}, CarMethod::StandardRate}}}};
    log.trips = {trip(3, "Client B", 120), trip(1, "Client A", 305), trip(2, "Clinic", 80, TripKind::Medical)};
    return log;
}

} // namespace

class TestMileageWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordEnv> env_;
    QString data_;

    QString logPath() const { return mileagePath(data_); }
    QByteArray logBytes() const { return fileContents(logPath()); }

    MileageWindow* open(const MileageLog* log = nullptr)
    {
        if (log)
            writeBytes(logPath(), encodeMileage(*log));
        Quillary* w = env_->open(data_);
        env_->dialogs.clearShown();
        action(w, "mileage")->trigger();
        return w->mileageWindow();
    }
    static bool edit(MileageWindow* m, int sourceRow, TripColumnShown column, const QString& text)
    {
        const QModelIndex at = m->view()->mapFromSource(m->model()->index(sourceRow, int(column)));
        return m->view()->setData(at, text, Qt::EditRole);
    }

private slots:
    void init()
    {
        env_ = std::make_unique<RecordEnv>();
        env_->area.resize(1100, 700);
        data_ = env_->writeDataFile(QStringLiteral("tax.dat"), sampleRecords());
    }
    void cleanup()
    {
        auto env = std::move(env_);
        QUILLARY_VERIFY_DIALOGS(env->dialogs);
    }

    void opensOnTheFilesLog()
    {
        const MileageLog log = sampleLog();
        MileageWindow* m = open(&log);
        QVERIFY(m);
        QStringList menus;
        for (const QMenu* menu : m->menus())
            menus << menu->objectName();
        QCOMPARE(menus, (QStringList{"milefile", "mileedit", "milevehicles", "windo", "milehelp"}));
        QCOMPARE(m->model()->rowCount(), 3);
        QCOMPARE(m->model()->index(1, int(TripColumnShown::Value)).data().toString(), QStringLiteral("21.35"));
        auto* count = m->findChild<QLabel*>(QStringLiteral("MileageCount"));
        QCOMPARE(count->text(), QStringLiteral("3 trips shown of 3: 50.5 miles, worth 31.43 at the IRS's rates"));
        // No log yet: an empty one, and nothing written by looking.
        QFile::remove(logPath());
        env_.reset();
        init();
        MileageWindow* empty = open();
        QCOMPARE(empty->model()->rowCount(), 0);
        QVERIFY(!QFileInfo::exists(logPath()));
    }

    void sortingAndFilteringOnlyLook()
    {
        const MileageLog log = sampleLog();
        MileageWindow* m = open(&log);
        const QByteArray before = logBytes();
        const QDateTime modified = QFileInfo(logPath()).lastModified();
        m->table()->sortByColumn(int(TripColumnShown::Date), Qt::AscendingOrder);
        QCOMPARE(m->view()->shownTrips(), (std::vector<int>{1, 2, 0}));
        m->table()->sortByColumn(int(TripColumnShown::Miles), Qt::DescendingOrder);
        QCOMPARE(m->view()->shownTrips(), (std::vector<int>{1, 0, 2}));
        m->findChild<QComboBox*>(QStringLiteral("MileageKindFilter"))->setCurrentIndex(1 + int(TripKind::Medical));
        QCOMPARE(m->view()->shownTrips(), (std::vector<int>{2}));
        m->clearFilters();
        m->findChild<QLineEdit*>(QStringLiteral("MileageTextFilter"))->setText(QStringLiteral("client"));
        QCOMPARE(m->view()->rowCount(), 2);
        auto* year = m->findChild<QComboBox*>(QStringLiteral("MileageYearFilter"));
        QCOMPARE(year->count(), 2); // all years, 2025
        QCOMPARE(logBytes(), before);
        QCOMPARE(QFileInfo(logPath()).lastModified(), modified);
    }

    void changesAreWrittenAndUndone()
    {
        const MileageLog log = sampleLog();
        MileageWindow* m = open(&log);
        const QByteArray original = logBytes();

        QVERIFY(edit(m, 0, TripColumnShown::Purpose, QStringLiteral("Install at B")));
        MileageLog expected = log;
        expected.trips[0].purpose = QStringLiteral("Install at B");
        QCOMPARE(logBytes(), encodeMileage(expected));
        // Refused: no file change, the reason said.
        QVERIFY(!edit(m, 0, TripColumnShown::Miles, QStringLiteral("far")));
        QVERIFY(m->findChild<QLabel*>(QStringLiteral("MileageStatus"))->text().contains(QStringLiteral("not a number of miles")));
        QCOMPARE(logBytes(), encodeMileage(expected));
        const QByteArray edited = logBytes();

        m->newTrip();
        QCOMPARE(m->log().trips.size(), std::size_t(4));
        QCOMPARE(decodeMileage(logBytes()).log, m->log());
        const QByteArray added = logBytes();

        m->table()->selectRow(m->view()->mapFromSource(m->model()->index(1, 0)).row());
        m->deleteSelected();
        QCOMPARE(m->log().trips.size(), std::size_t(3));
        QCOMPARE(m->log().trips[1].to, QStringLiteral("Clinic"));
        QCOMPARE(decodeMileage(logBytes()).log, m->log());

        m->undo();
        QCOMPARE(logBytes(), added);
        m->undo();
        QCOMPARE(logBytes(), edited);
        m->undo();
        QCOMPARE(logBytes(), original);
        m->redo();
        QCOMPARE(logBytes(), edited);
        QCOMPARE(m->undoStack()->undoText(), QStringLiteral("Edit Trip"));
    }

    // Trips apart from each other deleted in one step, the view sorted and
    // filtered meanwhile; Undo puts each back at its place.
    void scatteredTripsDeletedAndPutBack()
    {
        MileageLog log = sampleLog();
        log.trips.push_back(trip(4, "Client C", 40));
        log.trips.push_back(trip(5, "Client D", 50));
        MileageWindow* m = open(&log);
        const QByteArray before = logBytes();
        m->table()->sortByColumn(int(TripColumnShown::Date), Qt::DescendingOrder);
        m->findChild<QLineEdit*>(QStringLiteral("MileageTextFilter"))->setText(QStringLiteral("client"));
        QItemSelection selection;
        for (const int row : {0, 3}) {
            const QModelIndex at = m->view()->mapFromSource(m->model()->index(row, 0));
            selection.select(at, at);
        }
        m->table()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        env_->dialogs.answerMessage(Answer::Yes); // two trips: asked first
        m->deleteSelected();
        QCOMPARE(m->log().trips.size(), std::size_t(3));
        QCOMPARE(m->log().trips[0].to, QStringLiteral("Client A"));
        QCOMPARE(m->log().trips[2].to, QStringLiteral("Client D"));
        QCOMPARE(m->view()->rowCount(), 2);
        m->undo();
        QCOMPARE(logBytes(), before);
        QCOMPARE(m->view()->rowCount(), 4);
        m->redo();
        QCOMPARE(m->log().trips.size(), std::size_t(3));
    }

    void vehiclesRenamedWithTheirTrips()
    {
        const MileageLog log = sampleLog();
        MileageWindow* m = open(&log);
        env_->dialogs.answerModal([](QDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("VehicleName"));
            name->setText(QStringLiteral("Transit"));
            dialog.findChild<QPushButton*>(QStringLiteral("VehicleAdd"))->click();
            dialog.findChild<QLineEdit*>(QStringLiteral("VehicleName"))->setText(QStringLiteral("transit"));
            dialog.accept(); // two of one name: refused, and said
            QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("VehicleProblem"))->text().contains(QStringLiteral("Two vehicles")));
            dialog.findChild<QLineEdit*>(QStringLiteral("VehicleName"))->setText(QStringLiteral("Car"));
            dialog.accept();
        });
        m->editVehicles();
        QCOMPARE(m->log().vehicles.size(), std::size_t(2));
        QCOMPARE(m->log().vehicles[0].name, QStringLiteral("Transit"));
        QCOMPARE(m->log().vehicles[0].inService, QDate(2023, 3, 1));
        QCOMPARE(m->log().trips[0].vehicle, QStringLiteral("Transit"));
        QCOMPARE(decodeMileage(logBytes()).log, m->log());
        m->undo();
        QCOMPARE(logBytes(), encodeMileage(log));
    }

    void importPreviewAndASecondImport()
    {
        MileageWindow* m = open();
        const QString csv = env_->path(QStringLiteral("drives.csv"));
        writeBytes(csv, "START_DATE*,END_DATE*,CATEGORY*,START*,STOP*,MILES*,MILES_VALUE,PARKING,TOLLS,TOTAL,VEHICLE,PURPOSE,NOTES\n"
                        "1/6/2025 14:42,1/6/2025 15:10,Business,Home,Acme Corp,12.3,8.61,0,0,8.61,Van,Install,\n"
                        "1/7/2025 09:00,1/7/2025 09:30,Personal,Home,Gym,4,0,0,0,0,Van,,\n"
                        "Totals,,,,,16.3,8.61,0,0,8.61,,,\n");
        env_->dialogs.answerOpenFile(csv);
        const QString log = logPath();
        env_->dialogs.answerModal([log](QDialog& dialog) {
            auto& preview = static_cast<TripImportDialog&>(dialog);
            QCOMPARE(preview.plan().size(), std::size_t(3));
            QCOMPARE(preview.rows()->item(0, 1)->text(), QStringLiteral("New trip"));
            QCOMPARE(preview.rows()->item(1, 1)->text(), QStringLiteral("Personal: not imported"));
            QCOMPARE(preview.rows()->item(2, 1)->text(), QStringLiteral("Not a trip: the file's totals"));
            QVERIFY(!QFileInfo::exists(log)); // nothing written while the preview is open
            dialog.accept();
        });
        env_->dialogs.answerMessage(Answer::Ok);
        m->importTrips();
        QCOMPARE(m->log().trips.size(), std::size_t(1));
        QCOMPARE(m->log().trips[0].to, QStringLiteral("Acme Corp"));
        QCOMPARE(decodeMileage(logBytes()).log, m->log());
        const QByteArray once = logBytes();

        env_->dialogs.answerOpenFile(csv);
        env_->dialogs.answerModal([](QDialog& dialog) {
            auto& preview = static_cast<TripImportDialog&>(dialog);
            QCOMPARE(preview.rows()->item(0, 1)->text(), QStringLiteral("In the log already"));
            QVERIFY(preview.chosen().empty());
            QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("TripImportOk"))->isEnabled());
            dialog.reject();
        });
        m->importTrips();
        QCOMPARE(logBytes(), once);
    }

    // Save File As takes the log along byte for byte; the window on the old
    // name's log closes, and opens again on the new one's.
    void saveAsTakesTheLogAlong()
    {
        const MileageLog log = sampleLog();
        MileageWindow* m = open(&log);
        QVERIFY(m);
        Quillary* w = qobject_cast<Quillary*>(env_->windows.windowFor(data_));
        QVERIFY(w);
        const QString copy = env_->path(QStringLiteral("copy.dat"));
        env_->dialogs.answerSaveFile(copy);
        action(w, "safil")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w->presfile, copy);
        QCOMPARE(fileContents(mileagePath(copy)), encodeMileage(log));
        QVERIFY(!w->mileageWindow());
        action(w, "mileage")->trigger();
        QVERIFY(w->mileageWindow());
        QCOMPARE(w->mileageWindow()->log(), log);
        QVERIFY(w->mileageWindow()->windowTitle().endsWith(QStringLiteral("copy.dat")));
    }

    void damagedLogIsKept()
    {
        writeBytes(logPath(), "{\"format\": \"quillary-mileage\", \"version\": 7}");
        const QByteArray damaged = logBytes();
        env_->dialogs.answerMessage(Answer::Ok);
        MileageWindow* m = open();
        QVERIFY(env_->dialogs.last().text.contains(QStringLiteral("version 7")));
        env_->dialogs.answerMessage(Answer::Ok);
        m->newTrip();
        QVERIFY(env_->dialogs.last().text.contains(QStringLiteral("nothing is written over it")));
        QCOMPARE(logBytes(), damaged);
        QCOMPARE(m->model()->rowCount(), 0);
    }

    void tripsLeftOutAreKeptBeforeAWrite()
    {
        QByteArray bytes = encodeMileage(sampleLog());
        bytes.replace("\"kind\": \"medical\"", "\"kind\": \"joyride\"");
        writeBytes(logPath(), bytes);
        MileageWindow* m = open();
        QCOMPARE(m->model()->rowCount(), 2);
        env_->dialogs.answerMessage(Answer::Yes);
        QVERIFY(edit(m, 0, TripColumnShown::Notes, QStringLiteral("x")));
        QVERIFY(env_->dialogs.last().text.contains(QStringLiteral("trip 3 is left out")));
        QCOMPARE(fileContents(logPath() + QStringLiteral(".damaged")), bytes);
        QCOMPARE(decodeMileage(logBytes()).log.trips.size(), std::size_t(2));
    }

    void fullDiskChangesNothing()
    {
        const MileageLog log = sampleLog();
        MileageWindow* m = open(&log);
        const QByteArray before = logBytes();
        env_->files.setFaultInjector([](const QString& path) { return path.endsWith(QStringLiteral(".mileage")); });
        env_->dialogs.answerMessage(Answer::Ok);
        QVERIFY(!edit(m, 0, TripColumnShown::To, QStringLiteral("Elsewhere")));
        QVERIFY(env_->dialogs.last().text.contains(QStringLiteral("could not be written")));
        QCOMPARE(logBytes(), before);
        QCOMPARE(m->log(), log);
        QCOMPARE(m->model()->index(0, int(TripColumnShown::To)).data().toString(), QStringLiteral("Client B"));
        env_->files.setFaultInjector({});
    }

    void realFullDisk()
    {
        SmallDisk disk;
        QUILLARY_REQUIRE_SMALL_DISK(disk);
        data_ = disk.filePath(QStringLiteral("tax.dat"));
        writeBytes(data_, bytesOf(sampleRecords()));
        const MileageLog log = sampleLog();
        MileageWindow* m = open(&log);
        const QByteArray before = logBytes();
        QVERIFY(disk.fill());
        env_->dialogs.answerMessage(Answer::Ok);
        QVERIFY(!edit(m, 0, TripColumnShown::Notes, QString(900, u'x')));
        QVERIFY(env_->dialogs.last().text.contains(QStringLiteral("could not be written")));
        QCOMPARE(logBytes(), before);
        disk.release();
        QVERIFY(edit(m, 0, TripColumnShown::Notes, QStringLiteral("now")));
        m->parentWidget()->close();
        env_.reset(); // the windows go before the disk does
        init();
    }

    void readOnlyFolderChangesNothing()
    {
        QUILLARY_REQUIRE_ORDINARY_USER();
        const MileageLog log = sampleLog();
        MileageWindow* m = open(&log);
        const QByteArray before = logBytes();
        const QString folder = QFileInfo(data_).absolutePath();
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        env_->dialogs.answerMessage(Answer::Ok);
        const bool edited = edit(m, 0, TripColumnShown::To, QStringLiteral("Elsewhere"));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QVERIFY(!edited);
        QVERIFY(env_->dialogs.last().text.contains(QStringLiteral("could not be written")));
        QCOMPARE(logBytes(), before);
    }
};

QUILLARY_ORDINARY_USER_TEST_MAIN(TestMileageWindow)
#include "tst_mileagewindow.moc"
