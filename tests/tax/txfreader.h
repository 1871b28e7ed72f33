// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A reader of TXF files as a tax program would read them, strict about the
// things a careless writer gets wrong: bytes that are not ASCII, a line
// ended otherwise than by CR LF, a line that starts with no field letter,
// a record without its closing "^", a "^" inside a field, fields out of
// their order, amounts that are not plain numbers with cents. It knows
// nothing of the writer; what it cannot read it names in problems.

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quillary::test {

struct TxfRecord {
    QChar type; // 'S' summary, 'D' detail
    int ref = -1;
    int copy = -1;
    int line = -1;
    std::optional<qint64> cents; // the $ line
    std::optional<QString> p;    // the P line, when there is one
    std::optional<QString> x;    // the X line, when there is one
};

struct TxfRead {
    QString version;  // V
    QString program;  // A
    QString exported; // D
    std::vector<TxfRecord> records;
    QStringList problems; // empty: the file is sound
};

inline std::optional<qint64> txfCents(const QString& text)
{
    static const QRegularExpression amount(QStringLiteral("^(-?)(\\d{1,15})\\.(\\d\\d)$"));
    const auto m = amount.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 cents = m.captured(2).toLongLong() * 100 + m.captured(3).toLongLong();
    return m.captured(1).isEmpty() ? cents : -cents;
}

inline TxfRead readTxf(const QByteArray& bytes)
{
    TxfRead read;
    auto problem = [&read](int lineNo, const QString& what) {
        read.problems << QStringLiteral("line %1: %2").arg(lineNo).arg(what);
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 || (b < 0x20 && b != '\r' && b != '\n'))
            read.problems << QStringLiteral("byte %1 at %2 is not printable ASCII").arg(b).arg(i);
        if (b == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            read.problems << QStringLiteral("CR without LF at %1").arg(i);
        if (b == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            read.problems << QStringLiteral("LF without CR at %1").arg(i);
    }
    if (!bytes.endsWith("\r\n"))
        read.problems << QStringLiteral("the last line has no CR LF");
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& l : lines) {
        if (l.endsWith('\r'))
            l.chop(1);
    }

    static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
    int n = 0;
    auto next = [&]() -> std::optional<QString> {
        if (n >= lines.size())
            return std::nullopt;
        return QString::fromLatin1(lines[n++]);
    };
    // The header: V, A, D and the end of the record.
    const QString v = next().value_or(QString());
    const QString a = next().value_or(QString());
    const QString d = next().value_or(QString());
    const QString end = next().value_or(QString());
    if (!v.startsWith(u'V') || !a.startsWith(u'A') || !d.startsWith(u'D') || end != u"^") {
        problem(1, QStringLiteral("no header V, A, D, ^"));
        return read;
    }
    read.version = v.mid(1);
    read.program = a.mid(1);
    read.exported = d.mid(1);
    if (!date.match(read.exported).hasMatch())
        problem(3, QStringLiteral("export date not MM/DD/YYYY: ") + read.exported);
    if (read.program.contains(u'^'))
        problem(2, QStringLiteral("caret in the program's name"));

    while (n < lines.size()) {
        const int first = n + 1;
        const QString t = *next();
        TxfRecord r;
        if (t == u"TS" || t == u"TD") {
            r.type = t[1];
        } else {
            problem(first, QStringLiteral("record starts with \"%1\", not TS or TD").arg(t));
            return read;
        }
        // The fields in the order the format recommends: N, C, L, $, then
        // P (summary) or X (detail); anything after them is a fault.
        const QString order = QStringLiteral("NCL$PX");
        int at = 0;
        bool closed = false;
        while (auto field = next()) {
            if (*field == u"^") {
                closed = true;
                break;
            }
            if (field->isEmpty()) {
                problem(n, QStringLiteral("empty line"));
                continue;
            }
            const QChar letter = field->at(0);
            const QString value = field->mid(1);
            const int place = int(order.indexOf(letter));
            if (place < 0) {
                problem(n, QStringLiteral("unknown field letter %1").arg(letter));
                continue;
            }
            if (place < at)
                problem(n, QStringLiteral("field %1 out of order").arg(letter));
            at = place + 1;
            if (value.contains(u'^'))
                problem(n, QStringLiteral("caret inside a field"));
            bool ok = true;
            switch (letter.unicode()) {
            case u'N': r.ref = value.toInt(&ok); break;
            case u'C': r.copy = value.toInt(&ok); break;
            case u'L': r.line = value.toInt(&ok); break;
            case u'$':
                r.cents = txfCents(value);
                ok = r.cents.has_value();
                break;
            case u'P': r.p = value; break;
            case u'X': r.x = value; break;
            }
            if (!ok)
                problem(n, QStringLiteral("unreadable %1 field: %2").arg(letter).arg(value));
        }
        if (!closed)
            problem(first, QStringLiteral("record not closed by ^"));
        if (r.ref < 0 || r.copy < 1 || r.copy > 255 || r.line < 1 || !r.cents)
            problem(first, QStringLiteral("record lacks N, C, L or $"));
        if (r.type == u'S' && r.x)
            problem(first, QStringLiteral("X line in a summary record"));
        if (r.type == u'D' && r.p)
            problem(first, QStringLiteral("P line in a detail record"));
        read.records.push_back(r);
    }
    return read;
}

// The record format TXF V042 gives each reference number a tax program
// may get from the program (its table's "Frm" column), kept here apart
// from the program's own data so that a wrong entry there shows.
inline int txfFormatOf(int ref)
{
    static const QHash<int, int> formats = [] {
        QHash<int, int> f;
        for (int ref : {257, 260, 261, 266, 275, 276, 280, 293, 294, 296, 297, 298, 299, 300,
                        301, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315,
                        316, 317, 318, 460, 475, 476, 477, 478, 479, 484, 523, 535})
            f.insert(ref, 1);
        for (int ref : {286, 287, 302, 489})
            f.insert(ref, 3);
        return f;
    }();
    return formats.value(ref, 0);
}

// What a tax program reading each record by its reference number's format
// would stumble on: a format-1 summary with a P line, a format-3 summary
// without one or with the P line of another item of its number (two
// payers it would merge), the items of a number not numbered 1, 2, ... by
// their L lines, a format-1 number with more than one item, details that
// do not come before the summary they support.
inline QStringList txfFormatProblems(const TxfRead& read)
{
    QStringList problems;
    QHash<int, int> items;                 // by reference number, items so far
    QHash<int, QSet<QString>> descriptions; // format 3: the P lines so far
    QSet<qint64> summarised;               // (ref, L) whose summary has come
    QSet<qint64> detailed;                 // (ref, L) with details
    auto key = [](const TxfRecord& r) { return qint64(r.ref) * 100000 + r.line; };
    for (std::size_t i = 0; i < read.records.size(); ++i) {
        const TxfRecord& r = read.records[i];
        const QString at = QStringLiteral("record %1 (N%2 L%3): ").arg(i + 1).arg(r.ref).arg(r.line);
        const int format = txfFormatOf(r.ref);
        if (format == 0) {
            problems << at + QStringLiteral("not a reference number of the formats known");
            continue;
        }
        if (r.type == u'D') {
            if (summarised.contains(key(r)))
                problems << at + QStringLiteral("a detail after its summary");
            detailed.insert(key(r));
            continue;
        }
        if (format == 1 && r.p)
            problems << at + QStringLiteral("a P line in a format-1 summary");
        if (format == 3 && (!r.p || r.p->isEmpty()))
            problems << at + QStringLiteral("a format-3 summary without its description");
        if (format == 3 && r.p) {
            const QString folded = r.p->toCaseFolded();
            if (descriptions[r.ref].contains(folded))
                problems << at + QStringLiteral("the P line of another item: ") + *r.p;
            descriptions[r.ref].insert(folded);
        }
        const int expected = ++items[r.ref];
        if (r.line != expected)
            problems << at + QStringLiteral("L %1 where %2 was due").arg(r.line).arg(expected);
        if (format == 1 && expected > 1)
            problems << at + QStringLiteral("a second item of a format-1 number");
        summarised.insert(key(r));
    }
    for (qint64 k : detailed)
        if (!summarised.contains(k))
            problems << QStringLiteral("N%1 L%2: details without a summary").arg(k / 100000).arg(k % 100000);
    return problems;
}

} // namespace quillary::test
