#pragma once

// What the report forms build themselves from: named bands and controls placed in millimetres,
// fonts in points, and the paper and logo every form takes at creation.

#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportPageSetup.h"
#include "platform/report/ReportTextControls.h"

#include <QFont>
#include <QString>

class ReportImage;

namespace ReportForm {

// One line of 10 pt text.
constexpr double kTextHeight = 4.2;

inline QFont arial(int points, bool bold = false, bool italic = false)
{
    QFont f(QStringLiteral("Arial"), points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

inline ReportBand* band(const char* name, ReportBand::Type type, double height, Report* report)
{
    auto* b = new ReportBand(type, report);
    b->setObjectName(QLatin1String(name));
    b->setHeight(height);
    return b;
}

// A control at left, top of its band; a width of 0 for a text that sizes itself.
template <typename Control>
Control* place(const char* name, ReportBand* band, double left, double top, double width = 0,
               double height = kTextHeight)
{
    auto* c = new Control(band);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(left, top, width, height);
    return c;
}

inline ReportLabel* label(const char* name, ReportBand* band, double left, double top, const QString& caption = {})
{
    auto* l = place<ReportLabel>(name, band, left, top);
    l->setCaption(caption);
    return l;
}

// Letter for the country code "US" (exactly), A4 for any other.
PaperSize paperForCountry(const QString& countryCode);
// Loads Logo.bmp of the projects folder into logo when the file is there; throws the loading
// error when it cannot be read as a picture.
void loadProjectsLogo(ReportImage& logo);

} // namespace ReportForm
