#pragma once

#include "platform/core/Currency.h"
#include "platform/report/ReportControl.h"

#include <QString>
#include <QVariant>

// A fixed text.
class ReportLabel : public ReportText
{
    Q_OBJECT
public:
    using ReportText::ReportText;
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    QString printedText(const ReportRenderContext&) const override { return m_caption; }

private:
    QString m_caption;
};

// The display text of a field of the current row of a table (empty while the table is closed).
// A mask formats a date or time field by Format::formatDateTime ("hh:mm", "yyyy-mm-dd"); other
// fields ignore it. Throws EDatabaseError "Field '%s' not found" when it prints an unknown field.
class ReportDbText : public ReportText, public ReportFieldBinding
{
    Q_OBJECT
public:
    using ReportText::ReportText;
    QString mask() const { return m_mask; }
    void setMask(const QString& mask) { m_mask = mask; }
    QString printedText(const ReportRenderContext& context) const override;

private:
    QString m_mask;
};

// Data of the printing itself, after an optional text: the date of printing (regional short
// date), its time, both, or the number of the page it prints on.
class ReportSysData : public ReportText
{
    Q_OBJECT
public:
    enum class Data
    {
        Date,
        Time,
        DateAndTime, // both
        PageNumber,
    };
    using ReportText::ReportText;
    Data data() const { return m_data; }
    void setData(Data data) { m_data = data; }
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    QString printedText(const ReportRenderContext& context) const override;

private:
    Data m_data = Data::Date;
    QString m_text;
};

// An expression: "PAGENUMBER" (the page it prints on) or "sum(Field)" (letters in any case):
// the exact sum of a currency (or RecordID) field of the report's data set over the detail
// rows printed so far in this layout. Other text throws Exception when the control prints.
class ReportExpr : public ReportText
{
    Q_OBJECT
public:
    enum class NumberFormat
    {
        AsField, // as the field displays it: a currency in the regional currency format
        Plain,   // a plain number ("1234.5")
    };
    using ReportText::ReportText;
    QString expression() const { return m_expression; }
    void setExpression(const QString& expression);
    NumberFormat numberFormat() const { return m_format; }
    void setNumberFormat(NumberFormat format) { m_format = format; }
    // Start the sum again after each printing of the control.
    bool resetAfterPrint() const { return m_resetAfterPrint; }
    void setResetAfterPrint(bool on) { m_resetAfterPrint = on; }

    // The sum so far: a Currency for a currency field, a qint64 otherwise; null for PAGENUMBER.
    QVariant value() const;
    bool isSum() const { return !m_sumField.isEmpty(); }
    // Starts the sum from zero (every layout does).
    void reset();
    // Adds the current row of the report's data set to the sum (the layout does, once a
    // detail band has printed); a report without an open data set has no rows to add.
    void accumulate(const Report& report);

    QString printedText(const ReportRenderContext& context) const override;
    void placed(const ReportCommand& command, const QSizeF& paperSize) override;

private:
    void checkParsed() const;

    QString m_expression;
    QString m_sumField; // for sum(...)
    bool m_pageNumber = false;
    NumberFormat m_format = NumberFormat::AsField;
    bool m_resetAfterPrint = false;
    Currency m_currencySum;
    qint64 m_integerSum = 0;
    bool m_currency = true;
};
