// SPDX-FileCopyrightText: The Quillary developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Composing a record from what the user typed: the blank-record rule, the
// date and amount checks, trimming and the kind code.

#include "records/categories.h"
#include "records/recordentry.h"
#include "support/testenv.h"

using namespace quillary;

// Registers EntryStatus as a metatype so the data tables can hold it in a column and the test
// slots can fetch it with QFETCH.
Q_DECLARE_METATYPE(quillary::EntryStatus)

namespace {

// The list holds date, amount, invoice, pay method, type, party and description in that order.
// QStringList::value gives an empty string past the end, so a short list like {today} leaves every
// later field empty. The kind is value-initialised when not given.
RecordEntry entryOf(const QStringList& f, Kind kind = {})
{
    return {f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), f.value(5), f.value(6),
            kind};
}

// A record's fields without their padding, "|" between them, kind first.
QString fieldsOf(const TaxRecord& r)
{
    // The kind comes first, so each expected string starts with its kind code, for example
    // "0|3/14/2024|...".
    QStringList out;
    for (Field f : {Field::Kind, Field::Date, Field::Amount, Field::Invoice, Field::PayMethod,
                    Field::Type, Field::Party, Field::Description})
        out << r.field(f);
    // Only trailing blanks are chopped, not trimmed(): leading blanks such as the type " Other"
    // stay visible, and a trailing tab is kept.
    for (QString& field : out)
        while (field.endsWith(u' '))
            field.chop(1);
    // Empty fields leave bars side by side: a date and amount alone give "0|3/14/2024|1|||||".
    return out.join(u'|');
}

} // namespace

// Every test slot runs under an en_US locale held by the guard for the object's lifetime. The
// expected dates (M/D/YYYY) and amounts (comma grouping, parentheses for negatives) rest on that
// locale. Each slot ending in _data fills the rows that the slot of the same name without the
// suffix fetches.
class TestRecordEntry : public QObject {
    Q_OBJECT

    test::LocaleGuard locale_{QStringLiteral("en_US")};

private slots:
    // The rows show that an entry is blank only when its date text equals today's text and amount,
    // invoice, pay method, party and description are all empty. The type is ignored.
    void blankEntry_data()
    {
        QTest::addColumn<QStringList>("fields"); // date, amount, invoice, pay, type, party, description
        QTest::addColumn<bool>("blank");
        const QString today = QStringLiteral("5/6/2024");
        QTest::newRow("today and nothing else") << QStringList{today} << true;
        QTest::newRow("the type does not count")
            << QStringList{today, "", "", "", "Supplies"} << true;
        QTest::newRow("another day") << QStringList{"5/7/2024"} << false;
        // The date is compared as text, so the same day written with leading zeros is not blank.
        QTest::newRow("today written otherwise") << QStringList{"05/06/2024"} << false;
        QTest::newRow("an amount") << QStringList{today, "1"} << false;
        QTest::newRow("an invoice") << QStringList{today, "", "7"} << false;
        QTest::newRow("a pay method") << QStringList{today, "", "", "Cash"} << false;
        QTest::newRow("a party") << QStringList{today, "", "", "", "", "Shop"} << false;
        QTest::newRow("a description")
            << QStringList{today, "", "", "", "", "", "Paper"} << false;
        // No trimming happens before the check, so an amount of one blank makes the entry not
        // blank.
        QTest::newRow("a blank is something") << QStringList{today, " "} << false;
    }
    void blankEntry()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, blank);
        // Today is passed in as text, so the result does not depend on the clock.
        QCOMPARE(isBlankEntry(entryOf(fields), QStringLiteral("5/6/2024")), blank);
    }

    // Whether the form differs from what was shown: any box, the type or
    // the kind, to the character.
    void entryChanged_data()
    {
        QTest::addColumn<QStringList>("now"); // date, amount, invoice, pay, type, party, description
        QTest::addColumn<bool>("business");
        QTest::addColumn<bool>("changed");
        // The description starts with a blank on purpose; a later row removes that blank and
        // expects a change.
        const QStringList shown{"08/08/2025", "12.50", "A 1", "Cash", "Garden", "Shop", " Roses"};
        auto with = [&](int i, const QString& text) {
            QStringList f = shown;
            f[i] = text;
            return f;
        };
        QTest::newRow("as shown") << shown << false << false;
        // The comparison is of text, not of meaning: the same date or the same amount written
        // differently counts as a change.
        QTest::newRow("date written otherwise") << with(0, "8/8/2025") << false << true;
        QTest::newRow("amount of the same value") << with(1, "12.5") << false << true;
        QTest::newRow("invoice") << with(2, "A 2") << false << true;
        QTest::newRow("pay method") << with(3, "Cash ") << false << true;
        QTest::newRow("type") << with(4, "Other") << false << true;
        QTest::newRow("party") << with(5, "shop") << false << true;
        QTest::newRow("description's leading blank removed") << with(6, "Roses") << false << true;
        // All boxes are equal here and only the business flag differs from the shown entry, so the
        // kind alone makes a change.
        QTest::newRow("kind") << shown << true << true;
        QTest::newRow("everything emptied") << QStringList{"", "", "", "", "", "", ""} << false
                                            << true;
    }
    void entryChanged()
    {
        QFETCH(QStringList, now);
        QFETCH(bool, business);
        QFETCH(bool, changed);
        const RecordEntry shown = entryOf(
            {"08/08/2025", "12.50", "A 1", "Cash", "Garden", "Shop", " Roses"}, Kind{false, true});
        // Both argument orders are checked for each row, so the comparison must give the same
        // answer either way.
        QCOMPARE(quillary::entryChanged(shown, entryOf(now, Kind{business, true})), changed);
        QCOMPARE(quillary::entryChanged(entryOf(now, Kind{business, true}), shown), changed);
    }

    // A field as a box shows it: without the padding after it, but with
    // whatever blanks stand before or inside its text.
    void shownField_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("padded") << "Bonus" << "Bonus";
        QTest::newRow("blanks inside") << "Bonus year end" << "Bonus year end";
        QTest::newRow("blanks before") << "  rent" << "  rent";
        QTest::newRow("all blanks") << "" << "";
        QTest::newRow("full width") << "abcdefghijklmnopqrst" << "abcdefghijklmnopqrst";
        // Only blanks count as padding: a trailing tab survives.
        QTest::newRow("tab kept") << "a\t" << "a\t";
    }
    void shownField()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // A default record is used, so setField supplies the padding that shownField must drop
        // again.
        TaxRecord record;
        record.setField(Field::Description, stored);
        QCOMPARE(quillary::shownField(record, Field::Description), shown);
    }

    void compose_data()
    {
        QTest::addColumn<QStringList>("fields"); // date, amount, invoice, pay, type, party, description
        QTest::addColumn<bool>("business");
        QTest::addColumn<bool>("income");
        QTest::addColumn<EntryStatus>("status");
        QTest::addColumn<QString>("record"); // the fields as fieldsOf gives them

        // The four rows below share these fields. They fix the kind codes: personal expense 0,
        // personal income 1, business expense 2, business income 3. They also show that "125.40"
        // is stored as "125.4".
        const QStringList full{"3/14/2024", "125.40", "A-1041", "Check No: 1041",
                               "Medical and Dental Fees", "Dr. Meyer", "Check-up"};
        QTest::newRow("personal expense")
            << full << false << false << EntryStatus::Ok
            << "0|3/14/2024|125.4|A-1041|Check No: 1041|Medical and Dental Fees|Dr. Meyer|Check-up";
        QTest::newRow("personal income") << full << false << true << EntryStatus::Ok
                                         << "1|3/14/2024|125.4|A-1041|Check No: 1041|Medical and "
                                            "Dental Fees|Dr. Meyer|Check-up";
        QTest::newRow("business expense") << full << true << false << EntryStatus::Ok
                                          << "2|3/14/2024|125.4|A-1041|Check No: 1041|Medical "
                                             "and Dental Fees|Dr. Meyer|Check-up";
        QTest::newRow("business income") << full << true << true << EntryStatus::Ok
                                         << "3|3/14/2024|125.4|A-1041|Check No: 1041|Medical and "
                                            "Dental Fees|Dr. Meyer|Check-up";
        QTest::newRow("ISO date")
            << QStringList{"2024-03-14", "1"} << false << false << EntryStatus::Ok
            << "0|3/14/2024|1|||||";
        // The blanks around the date are trimmed and the two-digit year 96 becomes 1996. The date
        // is stored without leading zeros.
        QTest::newRow("two-digit year")
            << QStringList{" 7/4/96 ", "1"} << false << false << EntryStatus::Ok
            << "0|7/4/1996|1|||||";
        // The locale's currency sign, grouping and parentheses are read, so "($1,234.5)" is stored
        // as -1234.5.
        QTest::newRow("amount in the locale's conventions")
            << QStringList{"1/2/2024", "($1,234.5)"} << false << false << EntryStatus::Ok
            << "0|1/2/2024|-1234.5|||||";
        // Every box is trimmed except the type, which keeps its leading blank as " Other". Its
        // trailing blank is dropped by fieldsOf here, so these rows cannot tell whether it was
        // stored.
        QTest::newRow("blanks trimmed, type kept as chosen")
            << QStringList{"1/2/2024", " 3 ", "  7 ", " Cash ", " Other ", " Shop ", " Pens "}
            << false << false << EntryStatus::Ok << "0|1/2/2024|3|7|Cash| Other|Shop|Pens";
        // Overlong texts are cut to their field widths: the invoice to 10 characters and the
        // description to 20.
        QTest::newRow("long texts cut to their fields")
            << QStringList{"1/2/2024", "1", "12345678901", "", "", "",
                           "a description of more than twenty"}
            << false << false << EntryStatus::Ok << "0|1/2/2024|1|1234567890||||a description of mor";
        QTest::newRow("no date") << QStringList{"", "1"} << false << false << EntryStatus::BadDate
                                 << "";
        QTest::newRow("impossible date")
            << QStringList{"2/30/2024", "1"} << false << false << EntryStatus::BadDate << "";
        // Both the date and the amount are bad, yet BadDate is reported, so the date is checked
        // first.
        QTest::newRow("the date before the amount")
            << QStringList{"soon", "much"} << false << false << EntryStatus::BadDate << "";
        QTest::newRow("no amount") << QStringList{"1/2/2024", ""} << false << false
                                   << EntryStatus::BadAmount << "";
        QTest::newRow("amount no number")
            << QStringList{"1/2/2024", "12abc"} << false << false << EntryStatus::BadAmount << "";
        QTest::newRow("amount too large")
            << QStringList{"1/2/2024", "9999999999999999"} << false << false
            << EntryStatus::AmountTooLarge << "";
        // The field holds 14 characters; cut, the amount would be another.
        QTest::newRow("amount of 14 characters")
            << QStringList{"1/2/2024", "99,999,999,999,999"} << false << false << EntryStatus::Ok
            << "0|1/2/2024|99999999999999|||||";
        // The minus sign counts toward the 14 characters: 13 digits plus the sign still fit.
        QTest::newRow("negative amount of 14 characters")
            << QStringList{"1/2/2024", "-9999999999999"} << false << false << EntryStatus::Ok
            << "0|1/2/2024|-9999999999999|||||";
        // An amount whose stored text would exceed 14 characters is refused rather than cut.
        QTest::newRow("amount of 15 digits")
            << QStringList{"1/2/2024", "123456789012345"} << false << false
            << EntryStatus::AmountTooLarge << "";
        // The decimals are not dropped to make it fit: "1234567890.1234" is 15 characters and is
        // refused.
        QTest::newRow("amount of 15 characters with its decimals")
            << QStringList{"1/2/2024", "1234567890.1234"} << false << false
            << EntryStatus::AmountTooLarge << "";
        QTest::newRow("negative amount of 15 characters")
            << QStringList{"1/2/2024", "-99999999999999"} << false << false
            << EntryStatus::AmountTooLarge << "";
    }
    void compose()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, business);
        QFETCH(bool, income);
        QFETCH(EntryStatus, status);
        QFETCH(QString, record);
        const ComposedRecord composed = composeRecord(entryOf(fields, Kind{business, income}));
        QCOMPARE(composed.status, status);
        // The record is compared only for accepted entries; for a failed status its contents are
        // not checked.
        if (status == EntryStatus::Ok)
            QCOMPARE(fieldsOf(composed.record), record);
    }

    // One field of a stored record changed as a cell of the register
    // changes it: checked and written like the form's box, and no other
    // byte of the record moves, however odd the rest of it is.
    void editField_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<EntryStatus>("status");
        QTest::addColumn<QString>("stored"); // the field as written, padding dropped
        QTest::newRow("date") << int(Field::Date) << "3/14/25" << EntryStatus::Ok << "3/14/2025";
        // Edited dates are normalised as in compose: "03/04/2025" is stored as "3/4/2025".
        QTest::newRow("date, zeros") << int(Field::Date) << "03/04/2025" << EntryStatus::Ok
                                     << "3/4/2025";
        QTest::newRow("no date") << int(Field::Date) << "14/14/2025" << EntryStatus::BadDate << "";
        QTest::newRow("empty date") << int(Field::Date) << "" << EntryStatus::BadDate << "";
        QTest::newRow("amount") << int(Field::Amount) << "1,234.50" << EntryStatus::Ok << "1234.5";
        QTest::newRow("negative") << int(Field::Amount) << "(12)" << EntryStatus::Ok << "-12";
        QTest::newRow("no amount") << int(Field::Amount) << "12 x" << EntryStatus::BadAmount << "";
        QTest::newRow("too large") << int(Field::Amount) << "123456789012345"
                                   << EntryStatus::AmountTooLarge << "";
        // Free text is trimmed on both sides before it is stored.
        QTest::newRow("description") << int(Field::Description) << "  coffee " << EntryStatus::Ok
                                     << "coffee";
        QTest::newRow("party") << int(Field::Party) << "Acme" << EntryStatus::Ok << "Acme";
        // The type is written as given, without a check against any list.
        QTest::newRow("type kept as given") << int(Field::Type) << "Garden" << EntryStatus::Ok
                                            << "Garden";
    }
    void editField()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(EntryStatus, status);
        QFETCH(QString, stored);
        // A record with an unreadable date and amount and a byte beyond ASCII.
        TaxRecord record = TaxRecord::fromBytes(
            QByteArray("7") + QByteArray("31/31/1999").leftJustified(15) + QByteArray("ten").leftJustified(14)
            + QByteArray("INV").leftJustified(10) + QByteArray("Cash").leftJustified(20)
            + QByteArray("Garden").leftJustified(30) + QByteArray("Caf\xe9").leftJustified(20)
            + QByteArray("old").leftJustified(20));
        // The record's widths are 1, 15, 14, 10, 20, 30, 20 and 20 bytes. Its kind '7', its
        // impossible date, the amount "ten" and the 0xE9 byte in the party would all fail a check
        // if the rest of the record were checked or rebuilt.
        const ComposedRecord edited = quillary::editField(record, Field(field), typed);
        QCOMPARE(edited.status, status);
        // A refused edit returns only its status; the record it carries is not examined.
        if (status != EntryStatus::Ok)
            return;
        // The expected record is the original with only this field set, so comparing the raw bytes
        // shows that no other byte changed.
        TaxRecord expected = record;
        expected.setField(Field(field), stored);
        QCOMPARE(edited.record.bytes(), expected.bytes());
    }

    // Another kind keeps a type of its list and gives any other type the
    // kind's default, as the record window's lists do.
    void withKind_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("business");
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("result");
        // A type in the new kind's list stays as it is: "Other" is kept for a business expense.
        QTest::newRow("Other stays Other") << "Other" << true << false << "Other";
        // The expected type comes from defaultType itself, so these rows do not depend on the
        // default's text.
        QTest::newRow("not in the new list") << "Supplies" << false << true
                                             << defaultType(Kind{false, true});
        QTest::newRow("unlisted") << "Garden" << true << true << defaultType(Kind{true, true});
    }
    void withKind()
    {
        QFETCH(QString, type);
        QFETCH(bool, business);
        QFETCH(bool, income);
        QFETCH(QString, result);
        TaxRecord record;
        // The description is set so the test can check that changing the kind leaves other fields
        // untouched.
        record.setField(Field::Description, QStringLiteral("kept"));
        record.setField(Field::Type, type);
        const TaxRecord changed = quillary::withKind(record, Kind{business, income});
        QCOMPARE(changed.kindCode(), kindCode(Kind{business, income}));
        // The type field is padded, so it is trimmed before it is compared with the expected name.
        QCOMPARE(changed.field(Field::Type).trimmed(), result);
        QCOMPARE(changed.field(Field::Description), record.field(Field::Description));
    }
};

QUILLARY_CORE_TEST_MAIN(TestRecordEntry)
#include "tst_recordentry.moc"
