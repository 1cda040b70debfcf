#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>

#include <optional>

class Report;
class ReportControl;

// Lines along chosen sides of a band.
struct ReportFrame
{
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
    QColor color = Qt::black;
    double width = 1; // screen pixels (1/96 inch)
    Qt::PenStyle style = Qt::SolidLine;
};

// A band of a report: a strip as wide as the page between its margins (a detail band: as wide
// as a column) that holds controls (its child ReportControls). Its height grows with the
// controls that stretch.
class ReportBand : public QObject
{
    Q_OBJECT
public:
    enum class Type
    {
        Title,        // once, at the top of the first page
        ColumnHeader, // at the top of every page, below the title on the first
        Detail,       // once per row of the report's data set
        Summary,      // after the last detail band
        PageFooter,   // at the bottom margin of every page, the last included
    };

    ReportBand(Type type, Report* report);

    Type type() const { return m_type; }
    double height() const { return m_height; } // mm, before stretching
    void setHeight(double mm) { m_height = mm; }
    ReportFrame& frame() { return m_frame; }
    const ReportFrame& frame() const { return m_frame; }
    // The font of its controls that have none of their own; without one, the report's.
    std::optional<QFont> font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }

    // Its controls, in the order they were created.
    QList<ReportControl*> controls() const;

signals:
    // Before each printing of the band; for a detail band the data set is on the row being
    // printed. A handler may change the controls, or clear printBand to leave this printing out.
    void beforePrint(ReportBand* sender, bool& printBand);

private:
    Type m_type;
    double m_height = 10;
    ReportFrame m_frame;
    std::optional<QFont> m_font;
};
