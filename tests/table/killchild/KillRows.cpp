/*
 * Derives every field of a kill-test row from a hash of its event name and a version, so the
 * writer fills rows and a reader checks them against the same numbers. fill and mismatch compute
 * identical values from hashOf. versionOf reads back only the event, the version kept as text in
 * Day and the document version kept as whole currency units in Cost, which is the RowVersion that
 * mismatch takes to check the rest.
 */
#include "KillRows.h"

#include "platform/core/Currency.h"

namespace KillRows {

namespace {

const QString kEvent = QStringLiteral("Event");
const QString kStartDate = QStringLiteral("Start date");
const QString kStartTime = QStringLiteral("Start time");
const QString kEndDate = QStringLiteral("End date");
const QString kDocument = QStringLiteral("Document");
const QString kCost = QStringLiteral("Cost");
const QString kBooked = QStringLiteral("Booked");
const QString kPaid = QStringLiteral("Paid");
const QString kDay = QStringLiteral("Day");

// Start dates fall in 46000..46499; start times are whole steps of 1/1440 of a day in [0, 1), and
// they drop the low nine hash bits before their modulo.
double startDate(quint64 h) { return 46000 + double(h % 500); }
double startTime(quint64 h) { return double((h >> 9) % 1440) / 1440.0; }

} // namespace

quint64 hashOf(const QString& event, int version)
{
    quint64 h = 1469598103934665603ull; // FNV-1a
    for (QChar c : event) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    // The version goes in as its 32-bit pattern, so a negative version is not sign-extended; the
    // final xor folds high bits into the low ones that callers take with % 3, % 4, % 7 and % 500.
    h ^= quint64(quint32(version));
    h *= 1099511628211ull;
    return h ^ (h >> 29);
}

QByteArray documentOf(const QString& event, int docVersion)
{
    // Offsetting docVersion gives the document its own hash input, apart from the row's fields at
    // the same version number.
    const quint64 h = hashOf(event, docVersion + 100000);
    // About one hash in four gives a null document, which fill stores as a cleared field.
    if (h % 4 == 0)
        return {};
    // Up to six blocks; some fill whole blocks exactly.
    const int length = (h % 7 == 0) ? int(1 + h % 2) * 512 : int(1 + (h >> 8) % 3000);
    QByteArray d(length, Qt::Uninitialized);
    // Xorshift from a state forced odd, since a zero state would stay zero and give all-zero
    // bytes.
    quint64 x = h | 1;
    for (int i = 0; i < length; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        d[i] = char(x);
    }
    return d;
}

void fill(Table& table, const RowVersion& wanted, bool setDocument)
{
    const quint64 h = hashOf(wanted.event, wanted.version);
    table.fieldByName(kEvent).setAsString(wanted.event);
    table.fieldByName(kStartDate).setValue(startDate(h));
    table.fieldByName(kStartTime).setValue(startTime(h));
    // End date lies 0 to 6 days after the start, by version % 7; Cost carries the document version
    // in whole units and Day the version as text, both read back by versionOf.
    table.fieldByName(kEndDate).setValue(startDate(h) + wanted.version % 7);
    table.fieldByName(kCost).setAsCurrency(Currency::fromUnits(qint64(wanted.docVersion) * Currency::Scale));
    table.fieldByName(kBooked).setAsBoolean(wanted.version % 2 == 1);
    table.fieldByName(kPaid).setAsBoolean(h % 3 == 0);
    table.fieldByName(kDay).setAsString(QString::number(wanted.version));
    // An edit without a new document leaves the stored one, which must then still be the document
    // for wanted.docVersion.
    if (setDocument) {
        const QByteArray doc = documentOf(wanted.event, wanted.docVersion);
        if (doc.isNull())
            table.fieldByName(kDocument).clear();
        else
            table.fieldByName(kDocument).setAsBytes(doc);
    }
}

RowVersion versionOf(Table& table)
{
    RowVersion s;
    s.event = table.fieldByName(kEvent).asString();
    s.version = table.fieldByName(kDay).asString().toInt();
    s.docVersion = int(table.fieldByName(kCost).asCurrency().units / Currency::Scale);
    return s;
}

QString mismatch(Table& table, const RowVersion& wanted)
{
    const quint64 h = hashOf(wanted.event, wanted.version);
    QStringList out;
    // Each field is compared as a QVariant against the value fill would have set for this version.
    const auto check = [&](const QString& field, const QVariant& expected) {
        const QVariant got = table.fieldByName(field).value();
        if (got != expected)
            out << QStringLiteral("%1: %2, expected %3").arg(field, got.toString(), expected.toString());
    };
    check(kEvent, wanted.event);
    check(kStartDate, startDate(h));
    check(kStartTime, startTime(h));
    check(kEndDate, startDate(h) + wanted.version % 7);
    check(kCost, QVariant::fromValue(Currency::fromUnits(qint64(wanted.docVersion) * Currency::Scale)));
    check(kBooked, wanted.version % 2 == 1);
    check(kPaid, h % 3 == 0);
    check(kDay, QString::number(wanted.version));
    const QByteArray doc = documentOf(wanted.event, wanted.docVersion);
    Field& document = table.fieldByName(kDocument);
    if (doc.isNull() != document.isNull() || (!doc.isNull() && document.asBytes() != doc))
        out << QStringLiteral("Document: %1 bytes (null %2), expected %3 (null %4)")
                   .arg(document.asBytes().size()).arg(document.isNull()).arg(doc.size()).arg(doc.isNull());
    // fill never sets Finished, so any value there came from some other write.
    if (!table.fieldByName(QStringLiteral("Finished")).isNull())
        out << QStringLiteral("Finished is set");
    // With no differences the join gives an empty string, the whole-row case.
    return out.join(QLatin1String("; "));
}

} // namespace KillRows
