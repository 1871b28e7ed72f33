// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What an import does with each row of a statement, as the import window
// lets the user decide it: whether the row is imported and, if so, as
// what kind and type. Three voices decide, the later over the earlier:
//   - the reading: a readable row is imported; a likely duplicate of a
//     record in the file, and a payment service's hold or its release, are
//     left out; an unreadable row cannot be imported at all;
//   - the import rules: the first rule that matches a row leaves it out or
//     gives it a kind and type (and pay method). A rule never brings in a
//     row the reading left out: a duplicate stays out until the user ticks
//     it;
//   - the user, row by row: a tick in or out, a kind and type.
// A change of how the file is read (its format or header) makes other
// rows, and forgets the user's choices; a change of columns or formats
// reads the same rows anew and keeps them.

#include "statements/csvimport.h"
#include "statements/importrules.h"
#include "statements/importsource.h"

#include <memory>
#include <optional>
#include <vector>

namespace quillary {

// What becomes of one row.
struct RowFate {
    bool readable = false; // whether it could be imported at all
    bool imported = false; // whether it is
    int rule = -1;         // the rule (from 0) that decides it, -1 for none
    bool tickChosen = false;     // the user ticked it in or out
    bool categoryChosen = false; // the user chose its kind and type
    TaxRecord record;            // what it becomes, when readable
    // The records it becomes when it is split (by the user or a rule), in
    // place of record: two or more parts of one payment.
    std::vector<TaxRecord> parts;
    bool splitChosen = false; // the user split it
};

struct PlanCounts {
    int imported = 0;
    int unreadable = 0;
    int holds = 0;      // holds and releases left out
    int duplicates = 0; // likely duplicates left out
    int leftOut = 0;    // other rows left out, by a rule or by the user
    int importedBefore = 0; // rows the bank's id shows came in before, left out
    int split = 0;      // rows imported as parts (counted among imported)
    int parts = 0;      // the records those rows become
    int skipped() const { return unreadable + holds + duplicates + importedBefore + leftOut; }
    // The records the imported rows become.
    int records() const { return imported - split + parts; }
    friend bool operator==(const PlanCounts&, const PlanCounts&) = default;
};

class ImportPlan {
public:
    explicit ImportPlan(CsvImport& import, std::vector<ImportRule> rules = {});
    // A statement of another format; the caller keeps source alive and
    // says when it changes (sourceChanged).
    explicit ImportPlan(ImportSource& source, std::vector<ImportRule> rules = {});
    ~ImportPlan();
    ImportPlan(const ImportPlan&) = delete;
    ImportPlan& operator=(const ImportPlan&) = delete;

    const ImportTable& table() const { return source_->table(); }
    const std::vector<ImportRow>& rows() const { return source_->rows(); }
    // The CSV import the plan was made over, if it was.
    const CsvImport* csvImport() const { return csv_; }

    // The CSV import's own changes, passed on so that the fates follow
    // them. Only for a plan made over a CSV import.
    void setFormat(const CsvFormat& format);
    void setHeader(bool header);
    void setSettings(const ImportSettings& settings);
    // The source was read anew: the same rows with other values (the
    // user's choices for them hold), or other rows (they are forgotten).
    void sourceChanged(bool sameRows);

    const std::vector<ImportRule>& rules() const { return rules_; }
    void setRules(std::vector<ImportRule> rules);
    // The rows as the rules see them (for counting what a rule matches).
    const std::vector<RuleRow>& ruleRows() const { return ruleRows_; }

    std::size_t size() const { return fates_.size(); }
    const RowFate& fate(std::size_t row) const { return fates_[row]; }

    // The user's choices. Ticking an unreadable row changes nothing; a kind
    // and type are given to a row whether or not it is imported, so that a
    // row ticked in later comes in as chosen. type, when not of the kind's
    // list, is the kind's default.
    void setImported(const std::vector<std::size_t>& rows, bool imported);
    void setCategory(const std::vector<std::size_t>& rows, Kind kind, const QString& type);
    // The user's split of a row into parts (records of the row's date,
    // party, invoice number and pay method, as splitRecords makes them from
    // fate(row).record); no parts takes the split back. A split made while
    // a kind and type were chosen takes their place, and the other way
    // round. A split whose parts no longer add up to the row's amount (the
    // row was read anew with another amount) is let go.
    void setSplit(std::size_t row, std::vector<TaxRecord> parts);

    PlanCounts counts() const;
    // The records to import, in the order of the rows, a split row's
    // parts one after the other.
    std::vector<TaxRecord> records() const;
    // The payments that come in as parts (paymentKey), once each.
    std::vector<QByteArray> splitPayments() const;

private:
    struct Choice {
        std::optional<bool> imported;
        std::optional<Kind> kind;
        QString type;
        std::vector<TaxRecord> parts;
    };
    void forgetChoices();
    // Works out every row's fate again from the import's rows, the rules
    // and the choices.
    void update();
    // The rules' decision anew (the rows or the rules changed).
    void decideRows();
    void updateRow(std::size_t i);

    std::unique_ptr<ImportSource> ownSource_;
    ImportSource* source_ = nullptr;
    CsvImport* csv_ = nullptr;
    std::vector<ImportRule> rules_;
    std::vector<RuleRow> ruleRows_;
    std::vector<int> decidedBy_;
    std::vector<Choice> choices_;
    std::vector<RowFate> fates_;
};

} // namespace quillary
