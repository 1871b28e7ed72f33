// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "records/split.h"
#include "records/taxrecord.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillary {

// "Split Record": one payment shared out among two or more parts, each
// with its own kind, type, amount and description. What remains to share
// out is shown as the amounts are typed; OK is offered only when nothing
// remains. An amount may be a percentage of the whole ("40%").
//
// The record window, the register and the import preview all split through
// it; they write the parts themselves.
class SplitDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxParts = 12;

    // whole: the record's amount read; what: a line naming the payment
    // ("14 Mar 2026, COSTCO, 123.45").
    SplitDialog(const TaxRecord& original, Currency whole, const QString& what,
                QWidget* parent = nullptr);

    int partCount() const { return int(rows_.size()); }
    void addPart();
    void removePart();
    // Each part's amount the whole in equal shares.
    void equalParts();
    // The widgets of part i (from 0), for tests and the keyboard.
    QComboBox* kindBox(int i) const { return rows_[std::size_t(i)].kind; }
    QComboBox* typeBox(int i) const { return rows_[std::size_t(i)].type; }
    QLineEdit* amountEdit(int i) const { return rows_[std::size_t(i)].amount; }
    QLineEdit* descriptionEdit(int i) const { return rows_[std::size_t(i)].description; }
    // What part i comes to where it is given as a percentage ("= 49.38").
    QString workedText(int i) const;
    QString remainingText() const;
    bool canAccept() const;

    // The parts as chosen (when canAccept()).
    std::vector<SplitPart> parts() const;

private:
    struct Row {
        QLabel* label = nullptr;
        QComboBox* kind = nullptr;
        QComboBox* type = nullptr;
        QLineEdit* amount = nullptr;
        // What a percentage comes to, to the cent.
        QLabel* worked = nullptr;
        QLineEdit* description = nullptr;
    };
    void fillTypes(Row& row, const QString& keep);
    void update();
    void setTabOrder();

    TaxRecord original_;
    Currency whole_;
    QGridLayout* grid_ = nullptr;
    std::vector<Row> rows_;
    QLabel* remaining_ = nullptr;
    QLabel* problems_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* equal_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The amount of record read for a split, or none when it is no number.
std::optional<Currency> splitWhole(const TaxRecord& record);
// "14 Mar 2026, COSTCO, 123.45": the payment a split dialog shares out.
QString splitWhat(const TaxRecord& record);

} // namespace quillary
