/*
 * Parses typed dates, times and date-times into DateTime values, following the regional
 * separators, half-day markers and short date format in FormatSettings. A Scanner is a cursor over
 * the text that scanDate and scanTime advance field by field, restoring it wherever they only look
 * ahead. The order of day, month and year comes from the first such token in the short date
 * format. scanWhole and tryStrToDateTime accept text only when nothing but blanks follows, and the
 * strTo functions turn a false result into an EConvertError.
 */
#include "Exception.h"
#include "FormatSettings.h"

namespace Format {

namespace {

enum class DateOrder
{
    MonthDayYear,
    DayMonthYear,
    YearMonthDay
};

// The order of day, month and year is the order of their first tokens in the short date format.
DateOrder dateOrder(const QString& shortDateFormat)
{
    using DateFormat::Field;
    // The format is tokenized anew on every call; yyyy-mm-dd gives YearMonthDay and dd.mm.yyyy
    // gives DayMonthYear.
    for (const DateFormat::Token& token : DateFormat::tokenize(shortDateFormat)) {
        switch (token.field) {
        case Field::Day:
        case Field::DayName:
            return DateOrder::DayMonthYear;
        case Field::Month:
        case Field::MonthName:
            return DateOrder::MonthDayYear;
        case Field::Year:
        case Field::EraYear:
            return DateOrder::YearMonthDay;
        default:
            break;
        }
    }
    // A format with none of these fields falls back to month first.
    return DateOrder::MonthDayYear;
}

bool isBlank(QChar c)
{
    // Space, no-break space and tab all count as blanks.
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QLatin1Char('\t');
}

// Reads a typed date or time from left to right.
class Scanner
{
public:
    explicit Scanner(const QString& text) : m_text(text) {}

    qsizetype pos = 0;

    bool atEnd() const { return pos >= m_text.size(); }
    void skipBlanks()
    {
        while (!atEnd() && isBlank(m_text.at(pos)))
            ++pos;
    }
    // Up to maxDigits decimal digits; at least one.
    bool number(int& value, int& digits, int maxDigits)
    {
        value = 0;
        digits = 0;
        // Only ASCII digits are read; digits of other scripts end the number as any non-digit
        // would.
        while (!atEnd() && m_text.at(pos).isDigit() && m_text.at(pos).unicode() < 128) {
            // A run longer than maxDigits fails outright rather than stopping early: 12345 with a
            // limit of 4 is rejected, not read as 1234. pos is left inside the run, so callers
            // give up on false.
            if (++digits > maxDigits)
                return false;
            value = value * 10 + (m_text.at(pos).unicode() - u'0');
            ++pos;
        }
        return digits > 0;
    }
    // A separator, with blanks around it allowed; a blank separator is one or more blanks.
    bool separator(QChar sep)
    {
        // A blank separator must consume at least one blank; any other separator may have blanks
        // on both sides, as in 3 / 4.
        if (isBlank(sep)) {
            const qsizetype start = pos;
            skipBlanks();
            return pos > start;
        }
        skipBlanks();
        if (atEnd() || m_text.at(pos) != sep)
            return false;
        ++pos;
        skipBlanks();
        return true;
    }
    bool peekSeparator(QChar sep)
    {
        const qsizetype saved = pos;
        // Only a separator followed by a digit counts, and pos is restored either way, so a
        // trailing separator or trailing blanks are not taken as the start of another field.
        const bool found = separator(sep) && !atEnd() && m_text.at(pos).isDigit();
        pos = saved;
        return found;
    }
    bool word(const QString& w)
    {
        // An empty word never matches, so an empty regional marker cannot match at every position.
        if (w.isEmpty() || !QStringView(m_text).mid(pos).startsWith(w, Qt::CaseInsensitive))
            return false;
        pos += w.size();
        return true;
    }

private:
    const QString& m_text;
};

// A year written with one or two digits lies in the hundred years from 50 before this year.
int expandYear(int year, int digits)
{
    // Three or more digits are kept as written: 0099 stays year 99.
    if (digits > 2)
        return year;
    int thisYear = 0, month = 0, day = 0;
    // With a pivot of 1975 the base is 1900: 80 becomes 1980, while 30 gives 1930, which lies
    // before the pivot, so it becomes 2030.
    DateTimeUtil::decodeDate(DateTimeUtil::today(), thisYear, month, day);
    const int pivot = thisYear - 50;
    int result = pivot / 100 * 100 + year;
    if (result < pivot)
        result += 100;
    return result;
}

bool scanDate(Scanner& s, const FormatSettings& fs, DateTime& value)
{
    s.skipBlanks();
    int n[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    // A date needs at least two numbers of up to four digits each, joined by the date separator.
    if (!s.number(n[0], digits[0], 4) || !s.separator(fs.dateSeparator) || !s.number(n[1], digits[1], 4))
        return false;
    int count = 2;
    // A third number is read only when a digit follows the separator, so with a blank date
    // separator, 3 4 followed by trailing blanks stays a two-part date.
    if (s.peekSeparator(fs.dateSeparator)) {
        s.separator(fs.dateSeparator);
        if (!s.number(n[2], digits[2], 4))
            return false;
        count = 3;
    }
    int year = 0, month = 0, day = 0, yearDigits = 4;
    const DateOrder order = dateOrder(fs.shortDateFormat);
    if (count == 2) {
        // Without a year: day and month in the format's order, this year.
        int thisMonth = 0, thisDay = 0;
        DateTimeUtil::decodeDate(DateTimeUtil::today(), year, thisMonth, thisDay);
        // With two numbers, a YearMonthDay format reads month then day, just as MonthDayYear does.
        if (order == DateOrder::DayMonthYear) {
            day = n[0];
            month = n[1];
        } else {
            month = n[0];
            day = n[1];
        }
    } else {
        switch (order) {
        case DateOrder::MonthDayYear:
            month = n[0], day = n[1], year = n[2], yearDigits = digits[2];
            break;
        case DateOrder::DayMonthYear:
            day = n[0], month = n[1], year = n[2], yearDigits = digits[2];
            break;
        case DateOrder::YearMonthDay:
            year = n[0], month = n[1], day = n[2], yearDigits = digits[0];
            break;
        }
        year = expandYear(year, yearDigits);
    }
    // QDate::isValid rejects impossible days such as 2/30 and 29 February outside leap years; the
    // year must also lie in 1..9999.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    value = DateTimeUtil::encodeDate(year, month, day);
    return true;
}

// Returns 0 for none, 1 for morning, 2 for afternoon.
int scanHalfDayMarker(Scanner& s, const FormatSettings& fs)
{
    // The longest marker that matches wins, so "AM" is not taken for the start of a longer one.
    const QStringList markers = {fs.timeAMString, fs.timePMString, QStringLiteral("AM"),
                                 QStringLiteral("PM")};
    const int kinds[] = {1, 2, 1, 2};
    int best = -1;
    // Each marker is tried from the same position, with pos restored each time, and then the
    // longest match is consumed; on equal lengths the earlier one, the regional marker, wins.
    for (int k = 0; k < 4; ++k) {
        const QString& m = markers.at(k);
        if (m.isEmpty())
            continue;
        const qsizetype saved = s.pos;
        if (s.word(m) && (best < 0 || m.size() > markers.at(best).size()))
            best = k;
        s.pos = saved;
    }
    if (best < 0)
        return 0;
    s.word(markers.at(best));
    return kinds[best];
}

bool scanTime(Scanner& s, const FormatSettings& fs, DateTime& value)
{
    s.skipBlanks();
    // The marker may come before the number or after it; the second search runs only when none
    // came first.
    int marker = scanHalfDayMarker(s, fs);
    s.skipBlanks();
    int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
    if (!s.number(hour, digits, 2))
        return false;
    bool hasMinutes = false;
    if (s.peekSeparator(fs.timeSeparator)) {
        s.separator(fs.timeSeparator);
        if (!s.number(minute, digits, 2))
            return false;
        hasMinutes = true;
        if (s.peekSeparator(fs.timeSeparator)) {
            s.separator(fs.timeSeparator);
            if (!s.number(second, digits, 2))
                return false;
            if (s.peekSeparator(fs.decimalSeparator)) {
                s.separator(fs.decimalSeparator);
                if (!s.number(msec, digits, 3))
                    return false;
                // The fraction is scaled to three digits: .5 gives 500 ms and .05 gives 50.
                for (; digits < 3; ++digits)
                    msec *= 10; // a fraction of a second: ".5" is 500 ms
            }
        }
    }
    s.skipBlanks();
    if (marker == 0)
        marker = scanHalfDayMarker(s, fs);
    // 7 alone is rejected, while 7 PM gives 19:00 and 7:00 is accepted.
    if (!hasMinutes && marker == 0)
        return false; // a lone number is not a time
    if (minute > 59 || second > 59)
        return false;
    if (marker != 0) {
        if (hour > 12)
            return false;
        // 12 AM becomes 0 and 12 PM stays 12; 0 PM is also read as 12.
        hour %= 12;
        if (marker == 2)
            hour += 12;
    } else if (hour > 23) {
        return false;
    }
    value = DateTimeUtil::encodeTime(hour, minute, second, msec);
    return true;
}

// Text that is one date (or one time) and nothing but blanks after it.
template <typename ScanFn>
bool scanWhole(const QString& text, DateTime& value, const FormatSettings& fs, ScanFn scan)
{
    Scanner s(text);
    DateTime result = 0;
    // The result goes through a local, so value is left untouched when scanning fails or text
    // follows.
    if (!scan(s, fs, result))
        return false;
    s.skipBlanks();
    if (!s.atEnd())
        return false;
    value = result;
    return true;
}

} // namespace

bool tryStrToDate(const QString& text, DateTime& value, const FormatSettings& fs)
{
    return scanWhole(text, value, fs, scanDate);
}

bool tryStrToTime(const QString& text, DateTime& value, const FormatSettings& fs)
{
    return scanWhole(text, value, fs, scanTime);
}

bool tryStrToDateTime(const QString& text, DateTime& value, const FormatSettings& fs)
{
    Scanner s(text);
    DateTime date = 0;
    if (scanDate(s, fs, date)) {
        s.skipBlanks();
        if (s.atEnd()) {
            value = date;
            return true;
        }
        DateTime time = 0;
        // Once a date has been read, anything after it must be a time; text that fails here is not
        // retried as a time alone.
        if (!scanTime(s, fs, time))
            return false;
        s.skipBlanks();
        if (!s.atEnd())
            return false;
        // Before day 0 the time is the absolute fraction, so it is subtracted.
        value = date < 0 ? date - time : date + time;
        return true;
    }
    // Only when no date is found is the whole text tried again, from its start, as a time.
    return tryStrToTime(text, value, fs);
}

DateTime strToDate(const QString& text, const FormatSettings& fs)
{
    DateTime value = 0;
    if (!tryStrToDate(text, value, fs))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return value;
}

DateTime strToTime(const QString& text, const FormatSettings& fs)
{
    DateTime value = 0;
    if (!tryStrToTime(text, value, fs))
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return value;
}

DateTime strToDateTime(const QString& text, const FormatSettings& fs)
{
    DateTime value = 0;
    if (!tryStrToDateTime(text, value, fs))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return value;
}

} // namespace Format
