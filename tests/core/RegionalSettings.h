/*
 * Builds FormatSettings values for the tests by copying FormatSettings::defaults() and overriding
 * single fields. Each function returns a fresh copy, so a test may change its settings without
 * affecting others. byName turns the region keys used in the test data into one of these sets.
 */
#pragma once

#include "platform/core/FormatSettings.h"

// Regional settings built by hand for the tests: United States (the defaults), Sweden, Germany,
// an unreadable locale and an era calendar.
namespace RegionalSettings {

inline FormatSettings us()
{
    return FormatSettings::defaults();
}

// Only the fields set here differ from the defaults. The Swedish short date puts the year first
// and uses dashes, and the time markers and month names are replaced.
inline FormatSettings sweden()
{
    FormatSettings fs = FormatSettings::defaults();
    fs.currencyString = QStringLiteral("kr");
    fs.currencyFormat = 3;
    fs.negCurrFormat = 8;
    fs.thousandSeparator = QChar(0x00A0);
    fs.decimalSeparator = QLatin1Char(',');
    fs.currencyDecimals = 2;
    fs.dateSeparator = QLatin1Char('-');
    fs.shortDateFormat = QStringLiteral("yyyy-MM-dd");
    // The quoted 'den ' is literal text inside the long date format.
    fs.longDateFormat = QStringLiteral("'den 'd MMMM yyyy");
    fs.timeSeparator = QLatin1Char(':');
    fs.timeAMString = QStringLiteral("fm");
    fs.timePMString = QStringLiteral("em");
    fs.shortTimeFormat = QStringLiteral("HH:mm");
    fs.longTimeFormat = QStringLiteral("HH:mm:ss");
    fs.listSeparator = QLatin1Char(';');
    fs.longMonthNames = {QStringLiteral("januari"), QStringLiteral("februari"), QStringLiteral("mars"),
                         QStringLiteral("april"),   QStringLiteral("maj"),      QStringLiteral("juni"),
                         QStringLiteral("juli"),    QStringLiteral("augusti"),  QStringLiteral("september"),
                         QStringLiteral("oktober"), QStringLiteral("november"), QStringLiteral("december")};
    return fs;
}

inline FormatSettings germany()
{
    // No month names are set here, so the German settings keep the default month names.
    FormatSettings fs = FormatSettings::defaults();
    fs.currencyString = QStringLiteral("€");
    fs.currencyFormat = 3;
    fs.negCurrFormat = 8;
    fs.thousandSeparator = QLatin1Char('.');
    fs.decimalSeparator = QLatin1Char(',');
    fs.currencyDecimals = 2;
    fs.dateSeparator = QLatin1Char('.');
    fs.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    fs.longDateFormat = QStringLiteral("dddd, d. MMMM yyyy");
    fs.timeSeparator = QLatin1Char(':');
    // Empty AM and PM strings leave a 24-hour clock with no regional markers; the parser still
    // reads the English markers in this case.
    fs.timeAMString = QString();
    fs.timePMString = QString();
    fs.shortTimeFormat = QStringLiteral("HH:mm");
    fs.longTimeFormat = QStringLiteral("HH:mm:ss");
    fs.listSeparator = QLatin1Char(';');
    return fs;
}

// What start-up is left with when the locale cannot be read: both separators a blank.
inline FormatSettings unreadable()
{
    FormatSettings fs = FormatSettings::defaults();
    fs.currencyString = QString();
    fs.thousandSeparator = QLatin1Char(' ');
    fs.decimalSeparator = QLatin1Char(' ');
    fs.currencyDecimals = 0;
    fs.dateSeparator = QLatin1Char(' ');
    // A lone blank gives a short date format with no y, M or d order to follow.
    fs.shortDateFormat = QStringLiteral(" ");
    return fs;
}

// A calendar that counts years in eras: the regional routine writes e for y.
inline FormatSettings eraCalendar()
{
    FormatSettings fs = FormatSettings::defaults();
    // The year is written as ee, with ggg in front for the era.
    fs.shortDateFormat = QStringLiteral("ggg ee/MM/dd");
    return fs;
}

// Names are matched exactly. "us" and any unknown name both fall back to the defaults.
inline FormatSettings byName(const QString& name)
{
    if (name == QLatin1String("era"))
        return eraCalendar();
    if (name == QLatin1String("unreadable"))
        return unreadable();
    if (name == QLatin1String("se"))
        return sweden();
    if (name == QLatin1String("de"))
        return germany();
    return us();
}

} // namespace RegionalSettings
