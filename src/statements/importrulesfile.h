// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The import rules of a data file, kept beside it under its name with
// ".rules" added ("Taxrecs.dat.rules"): each data file has its own, since
// a household's file and a business's sort the same payee differently.
//
// The file is JSON, indented, so that a person can read and edit it (the
// program writes the fields of an object in alphabetical order; a person
// may write them in any):
//
//   {
//       "format": "quillary-import-rules",
//       "rules": [
//           {
//               "action": "categorise",
//               "kind": "business-expense",
//               "payMethod": "Visa",
//               "sign": "out",
//               "text": "AMAZON MKTPL",
//               "type": "Supplies",
//               "where": "any"
//           },
//           {
//               "action": "leave-out",
//               "column": "Buchungstext",
//               "sign": "in",
//               "text": "AUTOPAY",
//               "where": "column"
//           }
//       ],
//       "version": 1
//   }
//
// in the order they are tried. The fields of a rule:
//   text       what is looked for, at most 60 characters (see importrules.h)
//   where      "any" (any column, the default), "column", "description" or
//              "party"
//   column     with "column": the statement column's name, at most 100
//              characters
//   sign       "any" (the default), "in" (money in) or "out" (money out)
//   action     "leave-out", "categorise" or "split"
//   kind       with "categorise": "personal-expense", "personal-income",
//              "business-expense" or "business-income"
//   type       with "categorise": one of the kind's types, letter case
//              aside
//   payMethod  with "categorise", optional: the pay method the record gets;
//              empty or missing leaves the statement's; cut to 20
//              characters, the width of the record's field
//   shares     with "split": the parts a row becomes, each an object of a
//              "percent" (text: "15", "12.5"), a "kind" and a "type" as
//              above; two or more, their percentages adding up to 100:
//              {"kind": "business-expense", "percent": "15", "type": "Utilities"}
// Other fields are ignored, and the kind, type and pay method of a rule
// that leaves rows out, and the column of a rule that does not name one.
//
// The reader takes the file for hostile input: it refuses a file larger
// than kMaxRulesFileSize before reading it, and anything but an ordinary
// file; reads at most kMaxRules rules; and drops a rule with a field it
// cannot take (a wrong type of value, an unknown word, a text too long, an
// unknown kind or type), naming it. A file of another format or version is
// refused as a whole.

#include "statements/importrules.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace quillary {

class FileServices;

// Far beyond kMaxRules rules of the longest fields.
inline constexpr qint64 kMaxRulesFileSize = 1024 * 1024;
inline constexpr int kRulesVersion = 1;

QString rulesPath(const QString& dataPath);

// The problems of a rules file as a message lists them, one a line: the
// first ten, then how many more.
QString rulesProblemsText(const QStringList& problems);

enum class RulesStatus {
    Ok,          // read; problems names the rules left out, if any
    Missing,     // there is no rules file: no rules
    Damaged,     // not a rules file that can be read (problems says why)
    Unsupported, // a rules file of another version (problems says which)
    Unreadable,  // not an ordinary file, or it cannot be read (problems says why)
};

struct RulesFile {
    RulesStatus status = RulesStatus::Missing;
    std::vector<ImportRule> rules;
    // In words: with Ok, each rule left out and why; otherwise the one
    // reason the file was refused.
    QStringList problems;
};

// What a rules file holds, in the format above.
QByteArray encodeRules(const std::vector<ImportRule>& rules);
// Never fails: what cannot be read is left out and named. The status is
// Ok, Damaged or Unsupported.
RulesFile decodeRules(const QByteArray& bytes);

// Reads the rules file at path (see RulesStatus). A window that writes
// rules over a file it could not read (Damaged, Unsupported, Unreadable)
// loses what that file held: it asks first.
RulesFile readRulesFile(const QString& path);
// Writes the rules to path atomically (FileServices::writeFileAtomically):
// the file holds the old rules or the new ones, never a part.
bool writeRulesFile(const FileServices& files, const QString& path,
                    const std::vector<ImportRule>& rules, QString* error = nullptr);

// For Save File As: the rules of the data file fromData go along to toData,
// replacing the rules file there, byte for byte (a file the reader refuses
// goes along as it is: it is the user's to mend). When fromData has no
// rules file, one at toData is left alone: rules say how statements are
// sorted, not what a file holds, and the user made them; nothing is lost by
// keeping them. False (with the reason) when the copy could not be made.
bool copyRulesAlong(const FileServices& files, const QString& fromData, const QString& toData,
                    QString* error = nullptr);

} // namespace quillary
