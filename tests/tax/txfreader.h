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
#include <QRegularExpression>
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

} // namespace quillary::test
