// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forms/register/registerwindow.h"
#include "platform/twips.h"
#include "receipts/receiptfollow.h"
#include "receipts/receipttext.h"
#include "receipts/receiptstore.h"
#include "records/datafile.h"
#include "records/deletedrecords.h"
#include "records/recordentry.h"
#include "records/splitchanges.h"
#include "records/taxrecord.h"
#include "session/appstate.h"
#include "session/recentlist.h"
#include "session/receiptreading.h"
#include "session/recordwindows.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace quillary {

enum class FieldToCorrect;
enum class SortOrder;
class ImportWindow;
class MileageWindow;
class PayeesWindow;
class RegisterWindow;
struct ImportRule;

// The record window: one open data file, one record of it on display.
//
// The code of this class is split by subject:
//   quillary.cpp          the form, showing and saving a record, moves
//   quillary_menus.cpp    the menus, the list of open windows, the help texts
//   quillary_records.cpp  add, delete, undo, the sorts and the text search
//   quillary_files.cpp    file commands, the recent-files menu, Quit
//   quillary_import.cpp   importing a bank or card statement from CSV
//   quillary_show.cpp     boxes as wide as their fields, a type not in the
//                         kind's list shown and kept as it is stored
//   quillary_undo.cpp     Undo Delete and Deleted Records
//   quillary_keys.cpp     the keys of the moves and commands, the focus
//   quillary_register.cpp the register of the window's file, and following
//                         the writes other windows make to the file
//   quillary_rules.cpp    the import rules of the window's file
//   quillary_receipts.cpp the receipts attached to the record on display
//   quillary_split.cpp    Split Record
//   quillary_reading.cpp  receipts read: what they propose beside the fields
//
// The owner of the open windows (windows) makes it and shows it; the window
// opens its further windows, finds the others and holds its lock through it.
class Quillary : public RecordWindow {
    Q_OBJECT
public:
    Quillary(AppState& state, RecordWindows& windows, QWidget* parent = nullptr);
    ~Quillary() override;

    // The load sequence: opens state.filename (or the default file), shows
    // the last record or starts an add, restores the recent-files menu.
    void load() override;
    bool hasFile() const override { return file_.isOpen(); }
    QString filePath() const override { return presfile; }

    // The window's menus; the frame shows them while this window is active.
    const QList<QMenu*>& menus() const override { return menus_; }
    void activated() override { checkFileOnActivation(); }

    // Public variables other windows read and write.
    QString presfile;
    int Lastrecord = 0;
    int Presrecord = 0;
    QPointer<Quillary> newtax;

    // Public procedures. savr, addr and the save step answer false when the
    // record could not be written (the user was told why): it stays on the
    // form, still to be saved, and the command that asked goes no further.
    // A record not written because it was blank or its correction was
    // cancelled is no failure: the command goes on, as it always has.
    void uprec();
    bool savr();
    bool addr();
    void listfil();
    void Buttonupd();
    void UpdateMenu();
    // addr while adding, savr otherwise.
    bool saveStep();

    // Tells the user, once for each change, when the file this window has
    // open was removed or replaced by another program; run whenever the
    // window becomes active.
    void checkFileOnActivation();

    bool isAdding() const { return adding_; }
    const DataFile& dataFile() const { return file_; }

    // The save step, then record n on display and the window in front;
    // false when the save step stopped it.
    bool showRecord(int n);
    // The register open on the window's file, if any.
    RegisterWindow* registerWindow() const { return register_; }
    // The mileage log open on the window's file, if any.
    MileageWindow* mileageWindow() const;
    // The payees open on the window's file, if any.
    PayeesWindow* payeesWindow() const;

public slots:
    // Moves.
    void Command7_Click(); // First
    void Command6_Click(); // Previous
    void Command5_Click(); // Next
    void Command8_Click(); // Last
    void HScroll1_Change(int value);
    void Command1_Click(); // Show Totals
    void taxsum_Click();   // Tax Year Summary

    // Add, delete, undo, sorts, search.
    void Command3_Click(); // Add
    void Command4_Click(); // Delete
    void undolast_Click();
    void sortdate_Click();
    void sorttype_Click();
    void srch_Click();
    // Puts the record deleted last back at its place, or the record split
    // last back as it was (Ctrl+Z).
    void undodel_Click();
    // Shares the record on display out among parts (quillary_split.cpp).
    void splitrec_Click();
    // Lists the deleted records kept beside the file and puts the chosen
    // ones back at its end.
    void delrecs_Click();
    // Opens the register of the window's file, or brings it to the front.
    void register_Click();
    // Opens the mileage log of the window's file, or brings it to the front.
    void mileage_Click();
    // Opens the payees of the window's file, or brings them to the front;
    // year 0: the tax year being filed.
    void payees_Click(int year = 0);
    // The import rules kept beside the file, in their window.
    void importrules_Click();
    // The receipts of the record on display: a copy of a file attached,
    // one opened in the desktop's viewer, one removed to the trash.
    void attachreceipt_Click();
    void openreceipt_Click();
    void removereceipt_Click();
    // The receipts whose record is gone: attached to the record on
    // display, opened or removed.
    void orphanreceipts_Click();
    // Hands the receipt of that name to the desktop's viewer, or tells why
    // it cannot be.
    void openReceiptFile(const QString& name, const QString& title);
    // Reads a receipt of the record on display (or takes its words read
    // before) and shows what it proposes beside the fields.
    void readreceipt_Click();
    // Starts a new record from a receipt file: what it proposes fills the
    // empty fields; the receipt is attached when the record is saved.
    void newfromreceipt_Click();
    // Takes every sure proposal into its field (Alt+Enter).
    void takeSureProposals();

    // File commands.
    void nefil_Click();
    void opfil_Click();
    void clfil_Click();
    void safil_Click();
    // Every record of the file as CSV, for a spreadsheet or an accountant.
    void exportcsv_Click();
    // The rows of a bank or card statement appended as records.
    void importcsv_Click();
    // The transactions of an OFX or QFX statement, likewise
    // (quillary_importofx.cpp).
    void importofx_Click();
    void Command9_Click(); // Quit
    void mnuFileArray_Click(int index);

    // Help.
    void abt_Click();
    void hel_Click();
    void helpfl_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildForm();
    void buildMenus();
    // The keys of the moves and the menu commands, and where the focus
    // goes after a move or a delete (quillary_keys.cpp).
    void buildKeys();
    // Puts the focus in the box of a record shown for correction.
    void focusForCorrection(FieldToCorrect field);
    void restoreRecentMenu();
    // Opens presfile as the window's file; false when it cannot be opened.
    bool openPresfile(QString* error);
    // What the boxes and option buttons hold.
    RecordEntry entry() const;
    // Each box takes no more characters than its field stores
    // (quillary_show.cpp).
    void limitBoxesToFields();
    // Selects the stored type in the Expense list; one the list does not
    // hold becomes an extra, marked entry that keeps the stored text.
    void showType(const QString& stored);
    // The closed list shows whether its choice is one of the categories.
    void markUnlistedType();
    // savr (adding false) and addr (adding true) share one procedure.
    bool writeBack(bool adding);
    // Save File As after the save step (recordSaved tells whether it wrote
    // the record on the form; if not, it is written into the new file).
    void saveAs(bool recordSaved);
    // Asks whether to go on with a command that would lose the record the
    // save step could not write.
    bool loseUnsavedRecord(const QString& question, const QString& title);
    // Before a write: whether the file is still at its name. If not, the
    // user is told, offered to save the records elsewhere or to reopen the
    // file as it is now, and nothing is written.
    bool fileInPlace();
    void tellFileGone(PathState state);
    void reopenFile();
    // Shows the kind of a record on the option buttons; false for an
    // unknown kind code, which leaves the buttons as they are.
    bool selectKind(char code);
    void fillWindowList();
    void arrangeIcons();
    // Closes the window without a save step (load found no usable file).
    void abandon();

    // Add, delete, undo, the sorts and the search (quillary_records.cpp).
    // The save step, then the whole file reordered and the record now at
    // Presrecord shown.
    void sortRecords(SortOrder order);

    // Undo Delete and Deleted Records (quillary_undo.cpp).
    void buildUndoMenu();
    // Deletes record n keeping it among the deleted records, for Undo
    // Delete. False when it was not deleted: with the reason in *error, or
    // with an empty error when the user chose not to go on.
    bool deleteKeeping(int n, QString* error);
    // Settles what a change killed half-way left in the deleted records.
    void settleDeleted();
    // Whether to write a damaged deleted-records file anew (the user asked).
    bool acceptDamagedDeleted(const QString& problem, const QString& title);
    // The save step before a restore; a blank new record is dropped.
    bool saveBeforeRestore();
    // Save File As: the deleted records go with the file to its new name.
    void takeDeletedAlong(const QString& newName);
    void updateUndoDelete();
    // Takes back the split on top of the undo steps.
    void undoSplit();

    // Split Record (quillary_split.cpp).
    void buildSplitMenu();
    // Save File As: which payments are split goes with the file.
    void takeSplitsAlong(const QString& newName);
    // Writes a split (undo: takes it back) with the receipts following;
    // anything but Ok when nothing was written (the user was told why).
    ChangeStatus writeSplit(const RegroupChange& change, bool undo, const QString& title);

    // The register (quillary_register.cpp).
    void buildRegisterMenu();
    // Another window wrote to the window's file: the form shows the file
    // as it is now, unless the user is changing the record on it.
    void followWrites(const QString& path, int fileNo);
    void closeRegister();
    QPointer<RegisterWindow> register_;

    // The mileage log (quillary_mileage.cpp).
    void buildMileageMenu();
    void closeMileage();
    // Save File As: the log goes with the file to its new name.
    void takeMileageAlong(const QString& newName);
    QPointer<MileageWindow> mileage_;

    // The payees (quillary_payees.cpp).
    void buildPayeesMenu();
    void closePayees();
    void takePayeesAlong(const QString& newName);
    // Selects records in the register, opening it first when open is set
    // (otherwise only where it is open already).
    void showInRegister(const std::vector<int>& records, bool open);
    QPointer<PayeesWindow> payees_;

    // The import rules (quillary_rules.cpp).
    void buildRulesMenu();
    // Save File As: the rules go with the file to its new name.
    void takeRulesAlong(const QString& newName);
    // Writes the rules to path; when that fails, says why in a box titled
    // title and returns false.
    bool saveImportRules(const QString& path, const std::vector<ImportRule>& rules,
                         const QString& title);
    // The rules that sort an import's rows, told of in a box titled title
    // when some or all cannot be used; usable says whether they can be
    // saved over.
    std::vector<ImportRule> importRules(const QString& rulesFile, const QString& title,
                                        bool* usable);
    // The window lets the user make and edit rules, kept in rulesFile.
    void allowRules(ImportWindow& window, const QString& rulesFile, const QString& title);
    // Appends an import's records to the file with a backup of it first,
    // and tells what came in from source (skipped rows were left out);
    // false when nothing was.
    // splitPayments: the payments whose parts are among added, named in
    // the file of split payments first.
    bool appendImported(const std::vector<TaxRecord>& added, const QString& source, int skipped,
                        const QString& title, const std::vector<QByteArray>& splitPayments = {});
    // Save File As: the ids of imported OFX transactions go with the file.
    void takeOfxIdsAlong(const QString& newName);

    // Receipts read (quillary_reading.cpp).
    enum class Proposed { Date, Amount, PayMethod, Party };
    void buildReadingPanel();
    void buildReadingMenu();
    ReceiptReading* reading();
    // Asks for the receipts of the record on display to be read.
    void readAttached(const QStringList& names);
    void readingFinished(const ReceiptReading::Done& done);
    void showReadingProgress();
    void showProposals();
    void takeProposal(Proposed which);
    // What the proposal of which is for the field, as it is typed there;
    // empty when there is none.
    QString proposedText(Proposed which) const;
    QString fieldText(Proposed which) const;
    void setField(Proposed which, const QString& text);
    bool proposalSure(Proposed which) const;
    // The record on display changed: proposals of another record go.
    void recordShownForProposals();
    // A new record was saved: the receipt it was started from is attached.
    void attachPendingReceipt();
    void hideProposals();
    // The panel shown beside the form, the window widened for it.
    void showPanel();
    QFrame* receiptPanel_ = nullptr;
    QLabel* readingLine_ = nullptr;
    QPushButton* cancelReading_ = nullptr;
    QPushButton* takeSure_ = nullptr;
    std::array<QPushButton*, 4> proposalButtons_{};
    std::array<QLabel*, 4> proposalCaptions_{};
    QSize formSize_;
    std::optional<ReceiptProposals> proposals_;
    // The job whose words the window waits for, and where it is shown: the
    // record number, and whether it is a record being added.
    int awaitedJob_ = 0;
    int proposalsRecord_ = -1;
    bool proposalsAdding_ = false;
    // The receipt a new record was started from, attached when it is saved,
    // and its words.
    QString pendingReceipt_;
    std::optional<KeptWords> pendingWords_;
    QPointer<ReceiptReading> connectedReading_;
    // How the reading the window awaited ended, for the reading line.
    QString readingOutcome_;
    QMetaObject::Connection readingConnection_;
    QMetaObject::Connection progressConnection_;

    // The receipts (quillary_receipts.cpp).
    void buildReceiptsMenu();
    // Saves the form and checks the index: whether files may be attached
    // to the record on display now.
    bool readyToAttach();
    // Copies each file in as a receipt of the record on display; tells of
    // those that could not be. Answers the names of those attached.
    QStringList attachFiles(const QStringList& sources);
    // A new record started from a receipt file: it is read and what it
    // proposes fills the empty boxes (quillary_reading.cpp).
    void startFromReceipt(const QString& source);
    static QStringList droppedFiles(const QMimeData* data);
    // Whether a drop of data would attach files to the record on display.
    bool takesDrop(const QMimeData* data) const;
    void attachDropped(const QMimeData* data);
    QString receiptsFolder() const;
    // The record on display as it is stored; false (nothing to show) while
    // a new record is being added or the file has none.
    bool storedRecordOnDisplay(TaxRecord& record) const;
    // The receipts index of the window's file, read once and kept until the
    // window writes it or has another file.
    const ReadIndex& receiptIndex();
    // The document of the file open here, made current; none when the
    // window is not in a workspace that keeps documents, or it cannot be
    // read.
    FileDocument* document();
    // The Open and Remove items say how many receipts the record on display
    // has; run whenever the form shows another record.
    void updateReceiptItems();
    // Tells the user why the index cannot be used; false when it can.
    bool indexUnusable(const ReadIndex& read, const QString& title, bool writing);
    // Asks which of the record's receipts, when it has more than one; the
    // empty name when there is none or the user cancelled. writing: the
    // command goes on to write the index.
    QString chooseReceipt(const QString& question, const QString& title, bool writing);
    // Around the save's write of a changed record: its receipts follow it.
    // A failure to keep them is told once the record is written.
    void beginReceiptsFollow(ReceiptFollow& follow);
    void finishReceiptsFollow(ReceiptFollow& follow);
    QString receiptsFollowError_;
    // Save File As: the receipts go with the file to its new name.
    void takeReceiptsAlong(const QString& newName);
    QAction* openreceipt_ = nullptr;
    QAction* removereceipt_ = nullptr;
    std::optional<ReadIndex> receiptIndex_;
    QString receiptIndexFolder_;
    // The document's generation of receipts receiptIndex_ was taken at.
    quint64 receiptIndexSeen_ = 0;
    // The document of the file, shared with the register and the other
    // views of it; made for presfile as documentPath_ names it.
    std::shared_ptr<FileDocument> document_;
    QString documentPath_;

    // What Ctrl+Z takes back, the last one last: a record this window
    // deleted, found among the deleted records by its entry there, or a
    // record it split.
    struct UndoStep {
        std::optional<DeletedEntry> deleted;
        std::optional<RegroupChange> split;
    };
    std::vector<UndoStep> undoStack_;
    QAction* undodel_ = nullptr;

    AppState& state_;
    RecordWindows& windows_;
    DataFile file_;
    bool adding_ = false;
    TaxRecord buffer_;
    // What uprec showed, or what the last save wrote: a record still as
    // shown is in the file as it stands and is not written again.
    RecordEntry shown_;
    bool closingSaved_ = false;
    // Set once the close handling (save step) has run.
    bool closeHandled_ = false;
    // Guards HScroll1_Change against running inside itself.
    bool inScrollChange_ = false;
    // What the user was last told about the file's place, and whether that
    // box is up.
    PathState toldState_ = PathState::Same;
    bool inFileGoneBox_ = false;
    // Set while the program shows a record's kind on the options, which
    // then fills the type list once itself.
    bool showingKind_ = false;

    // The window's own copy of the recent-files list and its menu elements
    // (element 0 is the separator; null until created).
    RecentList recent_;
    std::array<QAction*, 5> mnuFileArray_{};

    QList<QMenu*> menus_;
    QMenu* fileMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* recordsMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    // The entries of the Window menu that list the open windows.
    QList<QAction*> windowListActions_;

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QComboBox* Paymethod = nullptr;
    QComboBox* Expense = nullptr;
    QScrollBar* HScroll1 = nullptr;
};

} // namespace quillary
