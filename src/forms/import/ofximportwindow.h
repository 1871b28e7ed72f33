// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forms/import/importwindow.h"
#include "forms/import/recordchoices.h"
#include "statements/ofxsource.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace quillary {

inline const QString kOfxImportTitle = QStringLiteral("Import from OFX/QFX");
inline const QString kOfxImportMenuCaption = QStringLiteral("Import from O&FX/QFX...");
inline const QString kOfxImportFileFilter = QStringLiteral("Bank Statements (*.ofx *.qfx)");

// The import window of an OFX or QFX statement: which of its accounts, the
// name of the card its card transactions were paid with, and what its rows
// become, over the preview of every row (see ImportWindow). An OFX file
// names its fields, dates and amounts itself: there are no columns or
// formats to choose.
class OfxImportWindow : public ImportWindow {
    Q_OBJECT
public:
    // plan is made over import; existingRecords is the count of the data
    // file the rows are to join.
    OfxImportWindow(OfxImport& import, ImportPlan& plan, const QString& fileName,
                    int existingRecords, QWidget* parent = nullptr);

protected:
    QString nothingToImport() const override;
    std::pair<QString, QString> heldRows() const override;

private:
    void buildForm();
    void fillTypes();
    void showCard();
    void accountChanged();
    void settingsChanged();

    OfxImport& import_;
    bool showing_ = false;

    QLabel* institution_ = nullptr;
    QComboBox* account_ = nullptr;
    QComboBox* cardName_ = nullptr;
    QLabel* notes_ = nullptr;
    RecordChoices records_;
};

// How the window names an account in its list: its type, its number and
// how many transactions it has ("Checking 1234-5 (12 transactions)").
QString ofxAccountText(const OfxAccount& account, int transactions);

} // namespace quillary
