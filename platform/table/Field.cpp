// Field: typed reading and writing of the current row's values.

#include "Table.h"

#include "FieldValue.h"
#include "TableImpl.h"

#include "platform/core/Exception.h"

namespace {

// `as` names the requested type in the message thrown by a getter that cannot convert this field.
EConvertError cannotAccess(const FieldDef& def, const char* as)
{
    return EConvertError(QStringLiteral("Cannot access field '%1' as type %2").arg(def.name, QLatin1String(as)));
}

} // namespace

bool Field::isNull() const
{
    // An empty field holds no value at all; isValid is the cheap test for that.
    return !m_table->readValue(m_index).isValid();
}

// A Blob is returned through asBytes, so a stored BlobRef comes back as its content, and an
// AutoInc always comes back as qint64.
QVariant Field::value() const
{
    const QVariant v = m_table->readValue(m_index);
    if (!v.isValid())
        return {};
    if (m_def.type == FieldType::Blob)
        return asBytes();
    if (m_def.type == FieldType::AutoInc)
        return v.toLongLong();
    return v;
}

// The write check comes first; fitted then converts to the field's type and cuts strings to
// def.size, throwing EConvertError before anything is written.
void Field::setValue(const QVariant& v)
{
    m_table->checkWritable(m_index);
    m_table->writeValue(m_index, FieldValue::fitted(m_def, v));
}

void Field::clear()
{
    // An invalid QVariant is exactly what isNull tests for; unlike setValue, no writability check
    // is made.
    m_table->writeValue(m_index, QVariant());
}

QString Field::asString() const
{
    // String fields use readText and skip the QVariant path.
    if (m_def.type == FieldType::String)
        return m_table->readText(m_index); // stored as QString: no conversion
    const QVariant v = m_table->readValue(m_index);
    if (!v.isValid())
        return {};
    switch (m_def.type) {
    // Unreachable, since String fields return above.
    case FieldType::String: break;
    case FieldType::Date: return Format::formatDateTime(QStringLiteral("ddddd"), v.toDouble());
    case FieldType::Time: return Format::formatDateTime(QStringLiteral("tt"), v.toDouble());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Currency: return Format::floatToStr(v.value<Currency>().toDouble());
    case FieldType::AutoInc: return QString::number(v.toLongLong());
    // Each byte becomes one Latin-1 character.
    case FieldType::Blob: return QString::fromLatin1(asBytes());
    }
    return {};
}

void Field::setAsString(const QString& text)
{
    setValue(text); // text goes through the type's parser; a failure leaves the value as it was
}

bool Field::asBoolean() const
{
    const QVariant v = m_table->readValue(m_index);
    if (!v.isValid())
        return false;
    switch (m_def.type) {
    case FieldType::Boolean: return v.toBool();
    // The text is parsed by Boolean rules, so "t" or " FALSE " are accepted and anything else
    // throws.
    case FieldType::String: {
        FieldDef asBool = m_def;
        asBool.type = FieldType::Boolean;
        return FieldValue::fromText(asBool, v.toString()).toBool();
    }
    default: throw cannotAccess(m_def, "Boolean");
    }
}

void Field::setAsBoolean(bool b)
{
    setValue(b);
}

DateTime Field::asDateTime() const
{
    const QVariant v = m_table->readValue(m_index);
    // A null field reads as day 0 here, as 0 from asFloat and as false from asBoolean.
    if (!v.isValid())
        return 0;
    switch (m_def.type) {
    case FieldType::Date:
    case FieldType::Time: return v.toDouble();
    case FieldType::String: return Format::strToDateTime(v.toString());
    default: throw cannotAccess(m_def, "DateTime");
    }
}

void Field::setAsDateTime(DateTime v)
{
    setValue(v);
}

double Field::asFloat() const
{
    const QVariant v = m_table->readValue(m_index);
    if (!v.isValid())
        return 0;
    switch (m_def.type) {
    case FieldType::Date:
    case FieldType::Time: return v.value<double>();
    case FieldType::Currency: return v.value<Currency>().toDouble();
    case FieldType::AutoInc: return double(v.value<qint64>());
    case FieldType::String: return Format::strToFloat(v.toString());
    default: throw cannotAccess(m_def, "Float");
    }
}

void Field::setAsFloat(double v)
{
    setValue(v);
}

Currency Field::asCurrency() const
{
    const QVariant v = m_table->readValue(m_index);
    if (!v.isValid())
        return {};
    switch (m_def.type) {
    case FieldType::Currency: return v.value<Currency>();
    case FieldType::Date:
    case FieldType::Time: return Currency::fromDouble(v.toDouble());
    // An integer becomes whole units exactly: 7 gives 7 * Scale units, with no pass through
    // double.
    case FieldType::AutoInc: return Currency::fromUnits(v.toLongLong() * Currency::Scale);
    case FieldType::String: return Format::strToCurrency(v.toString());
    default: throw cannotAccess(m_def, "Currency");
    }
}

void Field::setAsCurrency(Currency v)
{
    setValue(QVariant::fromValue(v));
}

QByteArray Field::asBytes() const
{
    const QVariant v = m_table->readValue(m_index);
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    // A BlobRef of length 0 is an empty document and needs no read from the store.
    if (v.typeId() == qMetaTypeId<BlobRef>()) {
        const BlobRef ref = v.value<BlobRef>();
        if (ref.length == 0)
            return {};
        return m_table->d->store->readBlob(ref);
    }
    // Any other stored type is converted by asString and then to Latin-1.
    return asString().toLatin1();
}

void Field::setAsBytes(const QByteArray& bytes)
{
    if (m_def.type == FieldType::Blob) {
        // Blob bytes are stored as given, with no writability check; empty bytes are stored as
        // null.
        m_table->writeValue(m_index, bytes.isEmpty() ? QVariant() : QVariant(bytes));
        return;
    }
    // Other types receive the bytes as Latin-1 text through fromVariant.
    setValue(bytes);
}

QString Field::displayText() const
{
    // A null Currency falls through to asString, which gives an empty string.
    if (m_def.type == FieldType::Currency && !isNull())
        return Format::currencyToDisplayText(asCurrency());
    return asString();
}

QString Field::editText() const
{
    if (m_def.type == FieldType::Currency && !isNull())
        return Format::currencyToEditText(asCurrency());
    return asString();
}
