// A row held packed: every value form comes back exactly as it went in, typed reads agree
// with the variants, and copies share one block that outlives the row it came from.

#include "platform/core/Currency.h"
#include "platform/table/IndexOrder.h"
#include "platform/table/store/PackedRow.h"

#include <QTest>
#include <QtEndian>
#include <stdexcept>

namespace {

// Two values are the same value of the same type (QCOMPARE on QVariant would let a
// conversion pass).
bool sameValue(const QVariant& a, const QVariant& b)
{
    // An empty field on one side and a value on the other differ; two empty fields count as the
    // same, which is settled here before any type is compared.
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    // The types must match exactly, so a double and an int holding equal numbers are different
    // values here.
    if (a.metaType() != b.metaType())
        return false;
    // Currency and BlobRef are unwrapped and compared with their own operator==; every other type
    // falls through to QVariant's == below.
    if (a.metaType() == QMetaType::fromType<Currency>())
        return a.value<Currency>() == b.value<Currency>();
    if (a.metaType() == QMetaType::fromType<BlobRef>())
        return a.value<BlobRef>() == b.value<BlobRef>();
    return a == b;
}

} // namespace

// Each slot builds PackedRow values, either from RowValues or through a Builder, and reads them
// back through at(), unpacked(), the typed readers, and IndexOrder comparisons.
class TestPackedRow : public QObject
{
    Q_OBJECT

private slots:
    // The data rows cover a row with no fields, a row of only empty fields, each supported value
    // form with an empty field last, byte arrays between texts, an 8192-character text, and
    // extreme numbers including negative zero and the qint64 limits.
    void shouldGiveBackEveryValueAsItWasGiven_data()
    {
        QTest::addColumn<RowValues>("values");
        const QString surrogates = QString::fromUtf8("\xF0\x9F\x8C\xB2 Fern \xC3\xA5\xC3\xA4\xC3\xB6");
        QTest::newRow("nothing") << RowValues();
        QTest::newRow("all empty") << RowValues{QVariant(), QVariant(), QVariant()};
        QTest::newRow("every form") << RowValues{QStringLiteral("Ferry to Visby"), 47123.0, 0.375,
                                                 QVariant::fromValue(Currency::fromUnits(-1250000)), true, false,
                                                 QVariant::fromValue(qint64(1) << 40),
                                                 QVariant::fromValue(BlobRef{7, 300, 0xDEADBEEF}), QVariant()};
        QTest::newRow("texts around odd bytes")
            << RowValues{QStringLiteral("a"), QByteArray("xyz"), surrogates, QByteArray(), QStringLiteral("Wen")};
        QTest::newRow("a long text") << RowValues{QString(8192, QChar(0x10A)), QVariant::fromValue(qint64(-1))};
        QTest::newRow("extreme numbers") << RowValues{-0.0, 1e308, QVariant::fromValue(std::numeric_limits<qint64>::min()),
                                                      QVariant::fromValue(Currency::fromUnits(std::numeric_limits<qint64>::max()))};
    }

    // Each field is checked through at(), through the whole unpacked list, and through isValid();
    // texts and doubles are also read with text() and real(), so the typed reads must agree with
    // the variants.
    void shouldGiveBackEveryValueAsItWasGiven()
    {
        QFETCH(RowValues, values);
        const PackedRow row(values);
        QCOMPARE(row.size(), values.size());
        const RowValues back = row.unpacked();
        QCOMPARE(back.size(), values.size());
        for (qsizetype i = 0; i < values.size(); ++i) {
            QVERIFY2(sameValue(row.at(i), values[i]), qPrintable(QStringLiteral("field %1").arg(i)));
            QVERIFY(sameValue(back[i], values[i]));
            QCOMPARE(row.isValid(i), values[i].isValid());
            if (values[i].typeId() == QMetaType::QString)
                QCOMPARE(row.text(i), values[i].toString());
            if (values[i].typeId() == QMetaType::Double)
                QCOMPARE(row.real(i), values[i].toDouble());
        }
    }

    // A non-null empty QString must be stored as Kind::Text and stay valid, while an invalid
    // QVariant becomes Kind::Empty; the two must not collapse into one.
    void shouldKeepAnEmptyTextApartFromAnEmptyField()
    {
        const PackedRow row(RowValues{QStringLiteral(""), QVariant()});
        QCOMPARE(row.kind(0), PackedRow::Kind::Text);
        QVERIFY(row.isValid(0));
        QVERIFY(!row.at(0).isNull());
        QCOMPARE(row.at(0).toString(), QString());
        QCOMPARE(row.kind(1), PackedRow::Kind::Empty);
        QVERIFY(!row.at(1).isValid());
    }

    // The Builder, fed raw units and typed setters, must produce the same fields as the RowValues
    // constructor; field 5 is never set, so it must read as empty, matching the QVariant() given
    // to fromValues.
    void shouldReadTheSameRowFromStoredBytesAsFromValues()
    {
        // A stored text is little-endian UTF-16 whatever the machine.
        const QString name = QStringLiteral("Tåg Malmö");
        // qToLittleEndian writes name.size() 16-bit units and swaps bytes only on big-endian
        // machines; setText takes the count of units, not of bytes.
        QByteArray units(2 * name.size(), Qt::Uninitialized);
        qToLittleEndian<quint16>(name.utf16(), name.size(), units.data());
        PackedRow::Builder b(6);
        b.setText(0, units.constData(), name.size());
        b.setReal(1, 47000.5);
        b.setCurrency(2, 99);
        b.setBoolean(3, true);
        b.setBlob(4, BlobRef{1, 2, 3});
        const PackedRow fromBytes = b.finish();
        const PackedRow fromValues(RowValues{name, 47000.5, QVariant::fromValue(Currency::fromUnits(99)), true,
                                             QVariant::fromValue(BlobRef{1, 2, 3}), QVariant()});
        for (qsizetype i = 0; i < 6; ++i)
            QVERIFY2(sameValue(fromBytes.at(i), fromValues.at(i)), qPrintable(QStringLiteral("field %1").arg(i)));

        // A builder used again starts from empty fields.
        b.reset();
        // After reset() only field 5 is set, so field 0, which held text in the previous row, must
        // now read as empty.
        b.setInteger(5, 12);
        const PackedRow again = b.finish();
        QVERIFY(!again.isValid(0));
        QCOMPARE(again.integer(5), 12);
        // fromBytes still reads its text after the builder was reset and reused, so finish() must
        // leave the finished row's data out of the builder's reach.
        QCOMPARE(fromBytes.text(0), name); // the first row is its own
    }

    // copy must keep the same text storage after first is reassigned, which the data() pointer
    // comparison shows. A move must leave the source with size 0, and assigning a row to itself
    // must keep its block.
    void shouldShareOneBlockBetweenCopies()
    {
        PackedRow first(RowValues{QStringLiteral("Shared"), 1.0});
        PackedRow copy = first;
        const QStringView before = copy.text(0);
        first = PackedRow(RowValues{QStringLiteral("Other")});
        QCOMPARE(copy.text(0), QStringLiteral("Shared"));
        QCOMPARE(copy.text(0).data(), before.data()); // not copied
        PackedRow moved = std::move(copy);
        QCOMPARE(moved.text(0), QStringLiteral("Shared"));
        QCOMPARE(copy.size(), 0);
        const PackedRow& same = moved;
        moved = same; // a row assigned to itself stays
        QCOMPARE(moved.real(1), 1.0);
    }

    // Every pair of texts is compared through IndexOrder, both row against row and row against
    // key, and only the sign must match QString::compare.
    void shouldOrderTextsInPlaceAsStringsCompare()
    {
        // Prefixes, case, accents, a character beyond 16 bits (a surrogate pair) and U+FFFD:
        // the order of the stored forms must be QString's case-sensitive order.
        const QStringList texts{QString(), QStringLiteral(""), QStringLiteral("Event 1"), QStringLiteral("Event 10"),
                                QStringLiteral("Event 2"), QStringLiteral("event 1"), QStringLiteral("Éclair"),
                                QStringLiteral("Eclair"), QString::fromUtf8("\xF0\x9F\x8C\xB2"), QString(QChar(0xFFFD)),
                                QStringLiteral("Zz"), QString::fromUtf8("\xE2\x82\xAC 5")};
        std::vector<TableRow> rows(size_t(texts.size()));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // A null QString becomes an invalid QVariant, that is an empty field, while
            // QStringLiteral("") stays a text.
            rows[size_t(i)].values = PackedRow(RowValues{texts[i].isNull() ? QVariant() : QVariant(texts[i])});
            rows[size_t(i)].recordId = 1; // equal ids: compare() tells the keys alone
        }
        const IndexOrder order(IndexDef{QStringLiteral("Name"), QStringLiteral("Name"), ixNone, QString()}, {0},
                               {FieldType::String});
        // Only the direction of a comparison is checked. For example, with a the null text and b
        // the empty text, expected is -1; with the two swapped it is 1; with both null it is 0.
        const auto sign = [](int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
        for (qsizetype a = 0; a < texts.size(); ++a) {
            for (qsizetype b = 0; b < texts.size(); ++b) {
                // An empty field comes before every text, the empty one too.
                const int expected = texts[a].isNull() || texts[b].isNull()
                    ? (texts[a].isNull() == texts[b].isNull() ? 0 : (texts[a].isNull() ? -1 : 1))
                    : sign(QString::compare(texts[a], texts[b], Qt::CaseSensitive));
                QCOMPARE(sign(order.compare(rows[size_t(a)], rows[size_t(b)])), expected);
                QCOMPARE(sign(order.compareKey(rows[size_t(a)].values, {texts[b].isNull() ? QVariant() : QVariant(texts[b])})), expected);
            }
        }
    }

    // The list {2, 0} packs only fields 2 and 0. The row still has all four slots, and every other
    // slot reads as empty.
    void shouldKeepTheChosenFieldsAlone()
    {
        const RowValues values{QStringLiteral("Key"), QByteArray(5000, 'd'), 47000.0, QVariant(QDate(2030, 1, 1))};
        const PackedRow key(values, {2, 0});
        QCOMPARE(key.size(), values.size());
        QCOMPARE(key.text(0), QStringLiteral("Key"));
        QCOMPARE(key.real(2), 47000.0);
        QVERIFY(!key.isValid(1)); // the document is not copied
        // The QDate in field 3 would make the constructor throw, as in the next test, so passing
        // here shows that unchosen fields are not even looked at.
        QVERIFY(!key.isValid(3)); // nor checked: only the chosen fields are
    }

    void shouldRefuseAValueNoRowHolds()
    {
        // A QDate and a plain int are not forms a row holds, so the constructor must throw
        // std::invalid_argument for either.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PackedRow(RowValues{QVariant(QDate(2030, 1, 1))}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PackedRow(RowValues{QVariant(42)}));
    }
};

// QTEST_GUILESS_MAIN runs every private slot, each data-driven one once per row from its _data
// function, without a GUI application.
QTEST_GUILESS_MAIN(TestPackedRow)
#include "tst_packedrow.moc"
