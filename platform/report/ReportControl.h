#pragma once

#include "platform/report/ReportPage.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QRectF>

#include <optional>

class Field;
class Report;
class ReportBand;
class Table;

// What a control is told when it prints.
struct ReportRenderContext
{
    const Report* report = nullptr;
    int pageNumber = 1;
    double bandWidth = 0; // mm: its band's width, or the paper's for a control on the page
    QFont font;           // its band's font, else the report's: what a control without its own uses
};

// A control of a report, placed in millimetres. Its parent is the ReportBand it prints in, or the
// Report itself: then it prints on every page, placed from the paper's top left corner, after
// the page's bands. Controls print in the order they were created.
class ReportControl : public QObject
{
    Q_OBJECT
public:
    explicit ReportControl(QObject* parent);

    // Left, top, width and height in mm from the band's (or paper's) top left corner.
    QRectF geometry() const { return m_geometry; }
    void setGeometry(double left, double top, double width, double height);
    // A hidden control prints nothing and takes no room.
    bool isVisible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }

    // True when the control grows downward with its content, pushing down the controls below it
    // and its band's bottom.
    virtual bool stretches() const { return false; }
    // The drawings of one printing; rectangles from the band's (or paper's) top left corner.
    virtual QList<ReportCommand> render(const ReportRenderContext& context) = 0;
    // Told once the drawing is on a page (of paperSize mm), at command.rect on that page.
    virtual void placed(const ReportCommand& command, const QSizeF& paperSize);

protected:
    ReportCommand command(ReportCommand::Kind kind) const;

private:
    QRectF m_geometry;
    bool m_visible = true;
};

// A control that prints one text.
class ReportText : public ReportControl
{
    Q_OBJECT
public:
    using ReportControl::ReportControl;

    // Its own font; a control without one prints in its band's font, else the report's.
    std::optional<QFont> font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& color) { m_fontColor = color; }
    // Qt::AlignLeft, AlignHCenter or AlignRight: of the text in its box, and with alignToBand
    // of the box on its band.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment & Qt::AlignHorizontal_Mask; }
    bool alignToBand() const { return m_alignToBand; }
    void setAlignToBand(bool on) { m_alignToBand = on; }
    // With autoSize (the default) the box is as wide as the text, on one line a line break;
    // a right-aligned box keeps its right edge, a centred one its centre.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }
    // Without autoSize: wordWrap breaks the text at words within the width (the default), and
    // autoStretch lets the box grow downward to hold every line.
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on) { m_wordWrap = on; }
    bool autoStretch() const { return m_autoStretch; }
    void setAutoStretch(bool on) { m_autoStretch = on; }

    bool stretches() const override { return m_autoStretch && !m_autoSize; }
    QList<ReportCommand> render(const ReportRenderContext& context) override;

    // The text it prints now.
    virtual QString printedText(const ReportRenderContext& context) const = 0;

private:
    std::optional<QFont> m_font;
    QColor m_fontColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_alignToBand = false;
    bool m_autoSize = true;
    bool m_wordWrap = true;
    bool m_autoStretch = false;
};

// The field a data-aware control prints: a table and the name of one of its fields.
class ReportFieldBinding
{
public:
    Table* dataSet() const { return m_dataSet; }
    void setDataSet(Table* table) { m_dataSet = table; }
    QString dataField() const { return m_dataField; }
    void setDataField(const QString& name) { m_dataField = name; }

protected:
    // The field on the table's current row; nullptr while there is no table or it is closed.
    // Throws EDatabaseError "Field '%s' not found".
    const Field* boundField() const;

private:
    Table* m_dataSet = nullptr;
    QString m_dataField;
};
