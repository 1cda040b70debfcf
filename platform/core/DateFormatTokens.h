#pragma once

#include <QList>
#include <QString>

// The date-time format language, read once into tokens for everyone that formats or shows a value
// by it (the formatter, the date-time picker, the date parser's field order).
namespace DateFormat {

enum class Field
{
    Literal,        // text: printed as written (quoted text, blanks, letters that mean nothing)
    DateSeparator,  // "/": the regional date separator
    TimeSeparator,  // ":": the regional time separator
    Day,            // width 1 or 2 digits
    DayName,        // width 3 short, 4 long
    Month,          // width 1 or 2 digits
    MonthName,      // width 3 short, 4 long
    Year,           // width 2 or 4 digits
    EraYear,        // width 1: the year as it is; 2: at least two digits
    EraName,        // prints nothing (our calendar has one era)
    Hour,           // width 1 or 2 digits, 0-23
    Hour12,         // width 1 or 2 digits, 1-12 (the format carries a half-day marker)
    Minute,         // width 1 or 2 digits
    Second,         // width 1 or 2 digits
    Millisecond,    // width 1 (as it is) or 3 digits
    HalfDay,        // "AMPM": the regional morning or afternoon marker
    HalfDayLetters, // text "am/pm" or "a/p" as written: the part before or after the slash
    ShortDate,      // "ddddd"
    LongDate,       // "dddddd"
    ShortTime,      // "t"
    LongTime,       // "tt"
    DateAndTime,    // "c": short date, then the long time unless it is midnight
};

struct Token
{
    Field field = Field::Literal;
    int width = 0;
    QString text; // Literal and HalfDayLetters only

    bool operator==(const Token&) const = default;
};

// Splits a format into tokens. Letters are case-insensitive; m/mm straight after h/hh (quotes and
// other characters between allowed) are minutes, elsewhere the month; a run of one letter is one
// token (y is yy, yyy is yyyy, mmmmm is mmmm); text in '...' or "..." is literal, an unclosed
// quote runs to the end. Adjacent literal text comes as one token.
QList<Token> tokenize(const QString& format);

} // namespace DateFormat
