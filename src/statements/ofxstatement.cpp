// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "statements/ofxstatement.h"

#include <QByteArrayView>
#include <QLocale>
#include <QRegularExpression>

namespace quillary {

namespace {

// The name given to the helper in every message about its output.
const QString kReader = QStringLiteral("The OFX reader");

// Beyond the longest line the helper writes (twelve fields of at most 1,020
// bytes, each doubled by escapes at worst).
constexpr qsizetype kMaxLine = 32 * 1024;
// Beyond what runHelper passes on by default.
constexpr qsizetype kMaxOutput = 64 * 1024 * 1024;
// Status errors past this cap are not dropped: they fall through to the warnings, which are capped
// at kMaxWarnings.
constexpr int kMaxStatuses = 1000;
constexpr int kMaxWarnings = 100;

// One field: the escapes undone, the bytes read as UTF-8 (a byte that is
// not becomes U+FFFD), control characters made blanks, no longer than
// kMaxOfxText characters (a character of two UTF-16 units is not cut in two).
QString outputText(QByteArrayView field)
{
    // Escapes are undone on the bytes before UTF-8 decoding. A backslash at a field's end stays as
    // it is. The bytes a\tb become a, tab, b, and the loop below then turns the tab into a blank.
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c == '\\' && i + 1 < field.size()) {
            switch (field[++i]) {
            case 't': c = '\t'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            default: c = field[i]; // "\\", and any other character as it is
            }
        }
        bytes += c;
    }
    QString text = QString::fromUtf8(bytes);
    // The tabs and line feeds restored above become blanks too, as do the C1 controls U+0080 to
    // U+009F.
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            c = u' ';
    }
    // The cut is by UTF-16 units; a high surrogate left at the end is dropped, so the text may be
    // one unit short of kMaxOfxText.
    if (text.size() > kMaxOfxText) {
        text.truncate(kMaxOfxText);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

// Every tab splits, so n tabs give n+1 fields and empty fields are kept; a line without a tab is a
// single field.
std::vector<QByteArrayView> splitFields(QByteArrayView line)
{
    std::vector<QByteArrayView> fields;
    qsizetype start = 0;
    while (true) {
        const qsizetype tab = line.indexOf('\t', start);
        if (tab < 0) {
            fields.push_back(line.sliced(start));
            return fields;
        }
        fields.push_back(line.sliced(start, tab - start));
        start = tab + 1;
    }
}

bool isCount(const QString& text, qsizetype& value)
{
    // At most nine digits, so toLongLong cannot overflow; a sign, a blank or an empty text fails.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return false;
    value = text.toLongLong();
    return true;
}

QString quoted(const QString& text)
{
    // Unlike the quoted of the import code, no fieldText is applied: only the 40-character cut.
    return u'\u201C' + text.left(40) + u'\u201D';
}

} // namespace

const OfxAccount* OfxStatement::account(const QString& key) const
{
    // The first account with the key; null when there is none.
    for (const OfxAccount& a : accounts)
        if (a.key == key)
            return &a;
    return nullptr;
}

// The output is read line by line: a header with the version, then tab-separated records, then an
// end record whose counts must match the lines read. A failure of the whole gives a fresh
// statement holding only errors; single bad lines are counted and reported as a warning.
OfxStatement parseOfxOutput(const QByteArray& output)
{
    OfxStatement s;
    auto refuse = [](const QStringList& why) {
        // A fresh statement, so nothing read before a refusal goes along with it.
        OfxStatement refused;
        refused.errors = why;
        return refused;
    };
    auto refuseWith = [&refuse](const QString& why) { return refuse(QStringList{why}); };
    if (output.size() > kMaxOutput)
        return refuseWith(QStringLiteral("%1 wrote more than the program reads.").arg(kReader));
    if (output.isEmpty())
        return refuseWith(QStringLiteral("%1 wrote nothing.").arg(kReader));

    const QByteArrayView all(output);
    qsizetype at = 0;
    // A last line without its line feed is never returned, so output cut mid-line has no end
    // record and is refused below.
    auto nextLine = [&](QByteArrayView& line) {
        const qsizetype end = all.indexOf('\n', at);
        if (end < 0)
            return false; // a last line without its line feed is cut short
        line = all.sliced(at, end - at);
        at = end + 1;
        return true;
    };

    QByteArrayView line;
    if (!nextLine(line) || !line.startsWith("quillary-ofx\t"))
        return refuseWith(
            QStringLiteral("%1 wrote something other than a statement.").arg(kReader));
    // 13 is the length of "quillary-ofx" with its tab, so the rest of the line is the version.
    const QString version = outputText(line.sliced(13));
    if (version != QString::number(kOfxOutputVersion))
        return refuseWith(QStringLiteral("%1 writes its findings in version %2; this Quillary "
                                         "reads version %3. The reader and the program do not "
                                         "belong together: install Quillary again.")
                              .arg(kReader, quoted(version))
                              .arg(kOfxOutputVersion));

    // An optional minus, 1 to 30 digits and an optional fraction: no plus, exponent or thousands
    // separators.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,30}(\\.[0-9]{1,30})?$"));
    static const QRegularExpression isoDate(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    int damaged = 0;
    bool ended = false, tooMany = false;
    qsizetype accountLines = 0, transactionLines = 0;
    QStringList readerErrors;
    while (nextLine(line)) {
        // After the end record every line counts as damaged, as does a line over kMaxLine, which
        // is never split.
        if (ended || line.size() > kMaxLine) {
            ++damaged;
            continue;
        }
        const std::vector<QByteArrayView> f = splitFields(line);
        auto text = [&f](std::size_t i) { return i < f.size() ? outputText(f[i]) : QString(); };
        // splitFields always returns at least one field, so f[0] exists even for an empty line.
        const QByteArrayView record = f[0];
        // needs(n) wants n fields after the record name; more are allowed, for a later reader's
        // additions.
        auto needs = [&](std::size_t count) {
            if (f.size() >= count + 1)
                return true;
            ++damaged;
            return false;
        };
        if (record == "charset") {
            if (needs(2)) {
                s.charset = text(1);
                s.declaredCharset = text(2);
            }
        } else if (record == "fi") {
            if (needs(2)) {
                s.fiOrg = text(1);
                s.fiId = text(2);
            }
        } else if (record == "status") {
            if (!needs(4))
                continue;
            bool ok = false;
            const OfxStatus status{text(1), text(2).toInt(&ok), text(3), text(4), text(5)};
            if (!ok) {
                ++damaged;
                continue;
            }
            // Code 0 reports success and is not kept.
            if (status.code == 0)
                continue;
            // A bank may speak of a warning with a code other than 0 and
            // still send the statement.
            const bool error = status.severity != QLatin1String("INFO")
                && status.severity != QLatin1String("WARN");
            // Only the first sign-on error is kept apart; a later one joins the statement errors.
            // Once kMaxStatuses errors are held, further errors become warning texts instead.
            if (status.aggregate == QLatin1String("SONRS") && error && !s.signOnError)
                s.signOnError = status;
            else if (error && int(s.statementErrors.size()) < kMaxStatuses)
                s.statementErrors.push_back(status);
            else if (s.warnings.size() < kMaxWarnings)
                s.warnings << ofxStatusText(status);
        } else if (record == "account") {
            if (!needs(5))
                continue;
            // Counted before the cap, so the end record's counts are checked against every line,
            // not just those kept.
            ++accountLines;
            if (int(s.accounts.size()) >= kMaxOfxAccounts) {
                tooMany = true;
                continue;
            }
            s.accounts.push_back({text(1), text(2), text(3), text(4), text(5)});
        } else if (record == "transaction") {
            if (!needs(12))
                continue;
            ++transactionLines;
            if (int(s.transactions.size()) >= kMaxOfxTransactions) {
                tooMany = true;
                continue;
            }
            OfxTransaction t;
            t.account = text(1);
            t.fitId = text(2);
            const QString date = text(3);
            t.amount = text(4);
            t.type = text(5);
            t.name = text(6);
            t.payee = text(7);
            t.memo = text(8);
            t.checkNumber = text(9);
            t.correctFitId = text(10);
            t.correctAction = text(11);
            t.problem = text(12);
            // A date that fails the pattern or the calendar, such as 2024-02-30, leaves t.date
            // invalid and gets a problem, unless the helper has already given one.
            if (!date.isEmpty()) {
                // Qt reads a year with a minus as well, which no record can hold.
                if (isoDate.match(date).hasMatch())
                    t.date = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
                if (!t.date.isValid() && t.problem.isEmpty())
                    t.problem = QStringLiteral("the date %1 is not a date").arg(quoted(date));
            }
            // A bad amount is cleared, and the first problem found stays the one reported.
            if (!t.amount.isEmpty() && !decimal.match(t.amount).hasMatch()) {
                if (t.problem.isEmpty())
                    t.problem =
                        QStringLiteral("the amount %1 is not a number").arg(quoted(t.amount));
                t.amount.clear();
            }
            s.transactions.push_back(std::move(t));
        } else if (record == "warning") {
            if (needs(1) && s.warnings.size() < kMaxWarnings)
                s.warnings << text(1);
        } else if (record == "error") {
            if (needs(1) && readerErrors.size() < kMaxWarnings)
                readerErrors << text(1);
        } else if (record == "end") {
            qsizetype accounts = 0, transactions = 0;
            // A malformed end record is damaged but does not end the reading; a later well-formed
            // one still can.
            if (!needs(2) || !isCount(text(1), accounts) || !isCount(text(2), transactions)) {
                ++damaged;
                continue;
            }
            ended = true;
            // Mismatched counts refuse the whole statement, since lines went missing or were
            // added.
            if (accounts != accountLines || transactions != transactionLines)
                return refuseWith(QStringLiteral("%1 wrote %2 accounts and %3 transactions but "
                                                 "counted %4 and %5: its output is damaged.")
                                      .arg(kReader)
                                      .arg(accountLines)
                                      .arg(transactionLines)
                                      .arg(accounts)
                                      .arg(transactions));
        }
        // Records of a later reader are passed over.
    }
    // Without an end record the output is refused, whatever it held.
    if (!ended)
        return refuseWith(
            QStringLiteral("%1 stopped before it finished: its output is cut short.").arg(kReader));
    // The helper's own errors refuse the statement, but only once the end record shows the output
    // came whole.
    if (!readerErrors.isEmpty())
        return refuse(readerErrors);
    if (damaged > 0)
        s.warnings << QStringLiteral("%1 of the OFX reader's lines were damaged and are left out.")
                          .arg(QLocale().toString(damaged));
    if (tooMany)
        s.warnings << QStringLiteral("The file holds more than %1 accounts or %2 transactions; "
                                     "only the first are read.")
                          .arg(QLocale().toString(kMaxOfxAccounts),
                               QLocale().toString(kMaxOfxTransactions));
    return s;
}

// An empty severity reads as an error here, as it does in parseOfxOutput, while any other severity
// reads as a warning. Code 5 with no meaning or message gives "The bank warns of a statement (code
// 5)." for a WARN status.
QString ofxStatusText(const OfxStatus& status)
{
    QString what;
    if (status.aggregate == QLatin1String("SONRS"))
        what = status.severity == QLatin1String("ERROR") || status.severity.isEmpty()
            ? QStringLiteral("The bank refused the sign-on")
            : QStringLiteral("The bank warns of the sign-on");
    else
        what = status.severity == QLatin1String("ERROR") || status.severity.isEmpty()
            ? QStringLiteral("The bank reports an error for a statement")
            : QStringLiteral("The bank warns of a statement");
    QString code = QStringLiteral("code %1").arg(status.code);
    if (!status.meaning.isEmpty())
        code += QStringLiteral(", ") + status.meaning;
    return status.message.isEmpty() ? QStringLiteral("%1 (%2).").arg(what, code)
                                    : QStringLiteral("%1 (%2): %3").arg(what, code, status.message);
}

OfxStatement readOfxStatement(const QString& helper, const QString& file,
                              const HelperLimits& limits)
{
    // A helper run that fails gives a statement holding only its error; otherwise its output is
    // parsed.
    const HelperRun run = runHelper(helper, {file}, kReader, limits);
    if (!run.ok()) {
        OfxStatement s;
        s.errors << run.error;
        return s;
    }
    return parseOfxOutput(run.output);
}

} // namespace quillary
