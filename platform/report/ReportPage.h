#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class Chart;
class QTextDocument;

// A rich-text document laid out for the page (see ReportMetrics) and where its lines end, so a
// long document can be cut between two lines and continued on the next page.
struct ReportRichText
{
    std::shared_ptr<QTextDocument> document; // text width = the box's width
    struct Line
    {
        double top;    // mm from the document's top
        double bottom; // mm
        QString text;
    };
    QList<Line> lines; // in document order
    double height = 0; // mm

    // The text of the lines that lie within from..to (mm), one line a row.
    QString text(double from, double to) const;
};

// One drawing on a laid-out page. Rectangles are millimetres from the paper's top left corner.
struct ReportCommand
{
    enum class Kind
    {
        Text,     // text in font and color, placed in rect by flags (Qt alignment, word wrap)
        RichText, // the part richText from docTop to docTop + rect.height() of a document
        Image,    // image stretched into rect
        Line,     // line from line.p1() to line.p2() with penWidth (mm), color and penStyle
        Chart,    // chart painted into rect
    };

    Kind kind = Kind::Text;
    QString name; // objectName of the control (or band, for its frame lines) that made it
    QRectF rect;
    QString text; // Text: the text; RichText: the text of the lines shown
    QFont font;
    QColor color = Qt::black;
    int flags = 0;
    QLineF line;
    double penWidth = 0;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QImage image;
    std::shared_ptr<const ReportRichText> richText;
    double docTop = 0; // mm
    Chart* chart = nullptr;
};

// A laid-out page: the paper and what is drawn on it, in drawing order.
struct ReportPage
{
    int number = 0;   // from 1
    QSizeF paperSize; // mm
    QList<ReportCommand> commands;

    // The commands a control (or band) made on this page, in drawing order.
    QList<ReportCommand> byName(const QString& name) const;
    // All texts of Text and RichText commands, in drawing order.
    QStringList texts() const;
};
