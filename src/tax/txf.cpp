// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tax/txf.h"

#include "reports/exports.h"

#include <QFileInfo>
#include <QHash>

namespace quillary {

namespace {

constexpr qsizetype kTextLength = 60;
// The X line's columns (see txf.h): the date from column 1, the payee from
// column 50.
constexpr qsizetype kPayeeColumn = 50;

// Letters that have no decomposition into a base letter and marks, and the
// typographic signs a word processor puts in, spelled in ASCII.
QString spelledOut(char16_t c)
{
    switch (c) {
    case u'ß': return QStringLiteral("ss");
    case u'ẞ': return QStringLiteral("SS");
    case u'æ': return QStringLiteral("ae");
    case u'Æ': return QStringLiteral("AE");
    case u'œ': return QStringLiteral("oe");
    case u'Œ': return QStringLiteral("OE");
    case u'ø': return QStringLiteral("o");
    case u'Ø': return QStringLiteral("O");
    case u'đ': case u'ð': return QStringLiteral("d");
    case u'Đ': case u'Ð': return QStringLiteral("D");
    case u'ł': return QStringLiteral("l");
    case u'Ł': return QStringLiteral("L");
    case u'þ': return QStringLiteral("th");
    case u'Þ': return QStringLiteral("Th");
    case u'ı': return QStringLiteral("i");
    case u'‘': case u'’': case u'‚': case u'′': return QStringLiteral("'");
    case u'“': case u'”': case u'„': case u'″': return QStringLiteral("\"");
    case u'‐': case u'‑': case u'‒': case u'–': case u'—': case u'−': return QStringLiteral("-");
    case u'⁄': return QStringLiteral("/");
    default: return {};
    }
}

bool isLineBreakOrTab(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\t' || c == u'\v' || c == u'\f' || c == 0x85
        || c == 0x2028 || c == 0x2029;
}

// Whether text is already what txfText makes of it, as nearly all texts
// are: then it is used as it is, without the work of decomposing it.
bool alreadySafe(const QString& text)
{
    if (text.size() > kTextLength)
        return false;
    char16_t previous = u' '; // no blank first
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c > 0x7E || c == u'^' || (c == u' ' && previous == u' '))
            return false;
        previous = c;
    }
    return text.isEmpty() || previous != u' ';
}

// The amount's text from its sign and its magnitude in ten-thousandths, so
// that the most negative amount, which has no positive counterpart, and its
// negation are written right.
QString amountText(bool negative, quint64 magnitude)
{
    constexpr quint64 unitsPerCent = Currency::kScale / 100;
    const quint64 cents = magnitude / unitsPerCent + (magnitude % unitsPerCent >= unitsPerCent / 2);
    QString text;
    if (negative && cents != 0)
        text += u'-';
    text += QString::number(cents / 100);
    text += u'.';
    const int fraction = int(cents % 100);
    text += QChar(u'0' + fraction / 10);
    text += QChar(u'0' + fraction % 10);
    return text;
}

quint64 magnitudeOf(Currency value)
{
    return value.units < 0 ? quint64(0) - quint64(value.units) : quint64(value.units);
}

// An amount of an item, negated for an expense item.
QString signedAmount(Currency value, int sign)
{
    return amountText((value.units < 0) != (sign < 0), magnitudeOf(value));
}

// MM/DD/YYYY, put together by hand rather than by QDate::toString, which
// works through its format text again for each of a year's detail records.
QString dateText(QDate date)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return QString();
    char16_t text[10];
    auto two = [&text](int at, int value) {
        text[at] = char16_t(u'0' + value / 10);
        text[at + 1] = char16_t(u'0' + value % 10);
    };
    two(0, date.month());
    text[2] = u'/';
    two(3, date.day());
    text[5] = u'/';
    two(6, date.year() / 100);
    two(8, date.year() % 100);
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

class Writer {
public:
    explicit Writer(qsizetype expectedLines) { bytes_.reserve(expectedLines * 12); }

    void line(char field, const QString& value = QString())
    {
        bytes_ += field;
        bytes_ += value.toLatin1(); // ASCII by now: txfText made it so
        bytes_ += "\r\n";
    }
    void line(const char* fields)
    {
        bytes_ += fields;
        bytes_ += "\r\n";
    }
    void endRecord() { line("^"); }

    QByteArray take() { return std::move(bytes_); }

private:
    QByteArray bytes_;
};

// The X line's text after its letter: the date in its ten columns and the
// description in the payee's, without blanks at the end.
QString detailText(const TxfDetail& detail)
{
    QString text = dateText(detail.date).rightJustified(10, u' ');
    const QString description = txfText(detail.description);
    if (!description.isEmpty())
        text += QString(kPayeeColumn - 1 - text.size(), u' ') + description;
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

QString txfText(const QString& text)
{
    if (alreadySafe(text))
        return text;
    QString ascii;
    ascii.reserve(text.size());
    auto add = [&ascii](char16_t c) {
        if (c == u' ') {
            if (!ascii.isEmpty() && !ascii.endsWith(u' '))
                ascii += u' ';
        } else if (c > 0x20 && c < 0x7F && c != u'^') {
            ascii += QChar(c);
        }
    };
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isLineBreakOrTab(c)) {
            add(u' ');
        } else if (c < 0x80) {
            add(c);
        } else if (const QString spelled = spelledOut(c); !spelled.isEmpty()) {
            for (const QChar s : spelled)
                add(s.unicode());
        } else {
            // The compatibility decomposition gives the base letter and its
            // marks (é: e and an acute accent), plain letters for ligatures
            // and full-width forms (ﬁ: fi) and a blank for the other blanks;
            // what is not ASCII then, the marks among it, is left out.
            for (const QChar d : QString(ch).normalized(QString::NormalizationForm_KD)) {
                if (d.category() == QChar::Separator_Space) {
                    add(u' ');
                } else if (d.unicode() < 0x80) {
                    if (!isLineBreakOrTab(d.unicode()))
                        add(d.unicode());
                } else {
                    // ½ decomposes into 1, a fraction slash and 2.
                    for (const QChar s : spelledOut(d.unicode()))
                        add(s.unicode());
                }
            }
        }
    }
    // A surrogate pair (an emoji) is two code units above 0x7F: both left
    // out above, as they should be.
    if (ascii.size() > kTextLength)
        ascii.truncate(kTextLength);
    while (ascii.endsWith(u' '))
        ascii.chop(1);
    return ascii;
}

QString txfAmount(Currency value)
{
    return amountText(value.units < 0, magnitudeOf(value));
}

QString txfFileName(const QString& dataFileName, int year)
{
    const QStringList words{year > 0 ? QString::number(year) : QString()};
    return QFileInfo(suggestedSavePath(dataFileName, words, QStringLiteral("txf"))).fileName();
}

QByteArray txfFile(const std::vector<TxfItem>& items, const TxfOptions& options)
{
    qsizetype lines = 4 + qsizetype(items.size()) * 7;
    if (options.details) {
        for (const TxfItem& item : items)
            lines += qsizetype(item.details.size()) * 7;
    }
    Writer out(lines);
    out.line("V042");
    out.line('A', txfText(options.program));
    out.line('D', dateText(options.exported.isValid() ? options.exported : Clock::today()));
    out.endRecord();

    // The lines taken so far by each reference number.
    QHash<int, int> linesOfRef;
    for (const TxfItem& item : items) {
        const QString ref = QString::number(item.ref);
        const QString line = QString::number(++linesOfRef[item.ref]);
        if (options.details) {
            for (const TxfDetail& detail : item.details) {
                out.line("TD");
                out.line('N', ref);
                out.line("C1");
                out.line('L', line);
                out.line('$', signedAmount(detail.amount, item.sign));
                out.line('X', detailText(detail));
                out.endRecord();
            }
        }
        out.line("TS");
        out.line('N', ref);
        out.line("C1");
        out.line('L', line);
        out.line('$', signedAmount(item.total, item.sign));
        if (!item.text.isEmpty())
            out.line('P', txfText(item.text));
        out.endRecord();
    }
    return out.take();
}

} // namespace quillary
