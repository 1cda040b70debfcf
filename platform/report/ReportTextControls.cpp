/*
 * Computes the printed text of database, system-data and expression controls. ReportExpr parses
 * its expression once in setExpression into page-number mode or a sum field. accumulate adds the
 * data set's current row, printedText formats the running sum, and placed clears it after printing
 * when resetAfterPrint is set. An expression that parsed as neither throws only when it is
 * accumulated or printed.
 */
#include "platform/report/ReportTextControls.h"

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/report/Report.h"
#include "platform/table/Table.h"

#include <QRegularExpression>

QString ReportDbText::printedText(const ReportRenderContext&) const
{
    const Field* field = boundField();
    if (!field)
        return QString();
    // The mask applies only to date and time fields; a null field of those types prints as an
    // empty string rather than a formatted value.
    const bool dateOrTime = field->dataType() == FieldType::Date || field->dataType() == FieldType::Time;
    if (!m_mask.isEmpty() && dateOrTime)
        return field->isNull() ? QString() : Format::formatDateTime(m_mask, field->asDateTime());
    return field->displayText();
}

QString ReportSysData::printedText(const ReportRenderContext& context) const
{
    QString data;
    switch (m_data) {
    case Data::Date:
        // The clock is read on every printing, so copies of the control printed at different
        // moments can show different times.
        data = Format::formatDateTime(QStringLiteral("ddddd"), DateTimeUtil::now());
        break;
    case Data::Time:
        data = Format::formatDateTime(QStringLiteral("t"), DateTimeUtil::now());
        break;
    case Data::DateAndTime:
        data = Format::formatDateTime(QStringLiteral("ddddd t"), DateTimeUtil::now());
        break;
    case Data::PageNumber:
        data = QString::number(context.pageNumber);
        break;
    }
    // Example: a text of "Page " with PageNumber on page 3 prints "Page 3".
    return m_text + data;
}

void ReportExpr::setExpression(const QString& expression)
{
    m_expression = expression;
    m_sumField.clear();
    const QString e = expression.trimmed();
    // The match is made on the trimmed text and ignores case, so " pagenumber " also selects
    // page-number mode.
    m_pageNumber = e.compare(QLatin1String("PAGENUMBER"), Qt::CaseInsensitive) == 0;
    // Matches sum, an opening parenthesis, and an optionally quoted name without quotes, allowing
    // spaces around each part; 'SUM( "Amount" )' captures Amount, and the lazy name leaves
    // trailing spaces to \s*.
    static const QRegularExpression sum(QStringLiteral("^sum\\s*\\(\\s*\"?([^\"]+?)\"?\\s*\\)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = sum.match(e);
    if (m.hasMatch())
        m_sumField = m.captured(1);
    // Any new expression starts the sum over from zero.
    reset();
}

void ReportExpr::checkParsed() const
{
    if (!m_pageNumber && m_sumField.isEmpty())
        throw Exception(QStringLiteral("Unknown report expression '%1'").arg(m_expression));
}

QVariant ReportExpr::value() const
{
    if (!isSum())
        return QVariant();
    // m_currency is set by the latest accumulate and is true before any row was added, so an empty
    // sum reads as a Currency.
    return m_currency ? QVariant::fromValue(m_currencySum) : QVariant(m_integerSum);
}

void ReportExpr::reset()
{
    m_currencySum = Currency();
    m_integerSum = 0;
}

void ReportExpr::accumulate(const Report& report)
{
    checkParsed();
    if (!isSum())
        return;
    Table* table = report.dataSet();
    if (!table || !table->active())
        return; // no rows to sum: the detail band printed once, for no row
    // The field is looked up on every row; its type decides which total grows and flips m_currency
    // to match.
    const Field& field = table->fieldByName(m_sumField);
    switch (field.dataType()) {
    case FieldType::Currency:
        m_currency = true;
        m_currencySum = m_currencySum + field.asCurrency();
        break;
    case FieldType::AutoInc:
        m_currency = false;
        m_integerSum += field.value().toLongLong();
        break;
    default:
        throw Exception(QStringLiteral("Cannot sum the field '%1'").arg(m_sumField));
    }
}

QString ReportExpr::printedText(const ReportRenderContext& context) const
{
    checkParsed();
    if (m_pageNumber)
        return QString::number(context.pageNumber);
    Table* table = context.report ? context.report->dataSet() : nullptr;
    // With an open table the field's own type decides the format, even before any row was added;
    // otherwise it falls back to the kind of the last accumulation, which starts as currency.
    const bool currency = table && table->active()
                              ? table->fieldByName(m_sumField).dataType() != FieldType::AutoInc
                              : m_currency;
    if (!currency)
        return QString::number(m_integerSum);
    if (m_format == NumberFormat::Plain)
        return Format::floatToStr(m_currencySum.toDouble());
    return Format::currencyToDisplayText(m_currencySum);
}

void ReportExpr::placed(const ReportCommand&, const QSizeF&)
{
    // Clearing the sum here, after the control has been placed, makes its next printing show only
    // rows added since this one.
    if (m_resetAfterPrint)
        reset();
}
