// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forms/import/importwindow.h"
#include "forms/import/recordchoices.h"
#include "statements/importplan.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace quillary {

inline const QString kImportTitle = QStringLiteral("Import from CSV");
inline const QString kImportMenuCaption = QStringLiteral("&Import from CSV...");
inline const QString kImportFileFilter = QStringLiteral("CSV Files (*.csv *.txt)");

// The import window of a CSV file: how the file is read, which column holds
// what, how its dates and amounts are written and what its rows become,
// over the preview of every row (see ImportWindow). Each choice shows its
// effect on the preview at once.
class CsvImportWindow : public ImportWindow {
    Q_OBJECT
public:
    // fileName names the file being imported; existingRecords is the count
    // of the data file the rows are to join.
    CsvImportWindow(ImportPlan& plan, const QString& fileName, int existingRecords,
                    QWidget* parent = nullptr);
    // Without rules.
    CsvImportWindow(CsvImport& import, const QString& fileName, int existingRecords,
                    QWidget* parent = nullptr);
    ~CsvImportWindow() override;

protected:
    void showResults() override;
    QString missingChoice() const override;
    QString nothingToImport() const override;
    std::pair<QString, QString> heldRows() const override;

private:
    CsvImportWindow(std::unique_ptr<ImportPlan> own, ImportPlan* plan, const QString& fileName,
                    int existingRecords, QWidget* parent);
    void buildForm();
    // Puts the import's state into the controls, without reacting to it.
    void showFormat();
    void showSettings();
    ImportSettings settingsFromControls() const;
    void fillTypes();

    void formatChanged();
    void headerChanged(bool header);
    void settingsChanged();

    const CsvImport& import_;
    bool showing_ = false;

    QComboBox* encoding_ = nullptr;
    QComboBox* separator_ = nullptr;
    QCheckBox* header_ = nullptr;
    QLabel* skipped_ = nullptr;

    QComboBox* dateColumn_ = nullptr;
    QRadioButton* oneAmount_ = nullptr;
    QRadioButton* debitCredit_ = nullptr;
    QComboBox* amountColumn_ = nullptr;
    QComboBox* debitColumn_ = nullptr;
    QComboBox* creditColumn_ = nullptr;
    QComboBox* descriptionColumn_ = nullptr;
    QComboBox* partyColumn_ = nullptr;
    QComboBox* invoiceColumn_ = nullptr;
    QComboBox* payMethodColumn_ = nullptr;

    QComboBox* dateOrder_ = nullptr;
    QLabel* dateExample_ = nullptr;
    QComboBox* decimal_ = nullptr;
    QComboBox* group_ = nullptr;

    RecordChoices records_;
    QComboBox* kindRule_ = nullptr;
};

} // namespace quillary
