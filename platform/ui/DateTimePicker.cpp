// DateTimePicker: a QDateTimeEdit that holds a DateTime of its own and tells only of user changes.

#include "DateTimePicker.h"

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

namespace {

using DateFormat::Field;

// The day a time picker's editor stands on; any day without a clock change will do, and the
// editor runs in UTC anyway. (The editor fixes its date range to the day it stands on when its
// format shows no date.)
const QDate kTimeDay(2000, 1, 1);

// A whole day and a time of day as one value. Before day 0 the time is subtracted, because
// such values count the fraction away from zero (-1.25 is 1899-12-29 06:00).
DateTime combine(DateTime wholeDay, DateTime timeOfDay)
{
    return wholeDay < 0 ? wholeDay - timeOfDay : wholeDay + timeOfDay;
}

bool isMarker(Field field)
{
    return field == Field::HalfDay || field == Field::HalfDayLetters;
}

bool isDateField(Field field)
{
    return field == Field::Day || field == Field::DayName || field == Field::Month ||
           field == Field::MonthName || field == Field::Year || field == Field::EraYear;
}

bool isTimeField(Field field)
{
    return field == Field::Hour || field == Field::Hour12 || field == Field::Minute ||
           field == Field::Second || field == Field::Millisecond || isMarker(field);
}

// Qt's display-format letters for a field of ours, and the kind of editor section they make
// (Qt allows one section of each kind). Empty letters: Qt has no such section.
struct QtSection
{
    QString letters;
    char kind = 0;
};

QtSection qtSectionOf(const DateFormat::Token& t)
{
    const bool one = t.width == 1;
    const bool shortName = t.width == 3;
    switch (t.field) {
    case Field::Day:
        return {one ? QStringLiteral("d") : QStringLiteral("dd"), 'd'};
    case Field::DayName:
        return {shortName ? QStringLiteral("ddd") : QStringLiteral("dddd"), 'w'};
    case Field::Month:
        return {one ? QStringLiteral("M") : QStringLiteral("MM"), 'M'};
    case Field::MonthName:
        return {shortName ? QStringLiteral("MMM") : QStringLiteral("MMMM"), 'M'};
    case Field::Year:
        return {t.width == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"), 'y'};
    case Field::EraYear:
        return {QStringLiteral("yyyy"), 'y'};
    case Field::Hour:
    case Field::Hour12:
        return {one ? QStringLiteral("h") : QStringLiteral("hh"), 'h'};
    case Field::Minute:
        return {one ? QStringLiteral("m") : QStringLiteral("mm"), 'm'};
    case Field::Second:
        return {one ? QStringLiteral("s") : QStringLiteral("ss"), 's'};
    case Field::Millisecond:
        return {one ? QStringLiteral("z") : QStringLiteral("zzz"), 'z'};
    default:
        return {};
    }
}

// The format text of one token alone, so the formatter can say what it prints at other values.
QString formatOf(const DateFormat::Token& t)
{
    switch (t.field) {
    case Field::DayName:
        return QString(t.width, QLatin1Char('d'));
    case Field::MonthName:
        return QString(t.width, QLatin1Char('m'));
    case Field::HalfDay:
        return QStringLiteral("AMPM");
    default:
        return t.text;
    }
}

// Qt's marker letters that show what a marker of ours shows, morning and afternoon, or none.
QString qtMarkerOf(const DateFormat::Token& t, const QLocale& locale, const FormatSettings& fs)
{
    const QString ours = formatOf(t);
    const QString morning = Format::formatDateTime(ours, 0.0, fs);
    const QString afternoon = Format::formatDateTime(ours, 0.5, fs);
    for (const QString& letters : {QStringLiteral("AP"), QStringLiteral("ap")}) {
        if (locale.toString(QTime(0, 0), letters) == morning &&
            locale.toString(QTime(12, 0), letters) == afternoon)
            return letters;
    }
    return {};
}

// Whether Qt's names are ours for every month (or day of the week), so the user may step them.
bool sameNames(const DateFormat::Token& t, const QString& letters, const QLocale& locale,
               const FormatSettings& fs)
{
    const int count = t.field == Field::MonthName ? 12 : 7;
    for (int k = 0; k < count; ++k) {
        // 2001 began on a Monday: its first seven days name every day of the week.
        const QDate date = t.field == Field::MonthName ? QDate(2001, k + 1, 1) : QDate(2001, 1, k + 1);
        if (locale.toString(date, letters) !=
            Format::formatDateTime(formatOf(t), DateTimeUtil::fromQDate(date), fs))
            return false;
    }
    return true;
}

// Literal text goes in quotes, a quote inside them doubled. Qt reads '' where a quoted run could
// open as a quote of its own, so leading quotes are written that way.
void appendLiteral(QString& out, const QString& literal)
{
    const QChar quote = QLatin1Char('\'');
    qsizetype i = 0;
    for (; i < literal.size() && literal.at(i) == quote; ++i)
        out += QLatin1String("''");
    if (i == literal.size())
        return;
    QString rest = literal.mid(i);
    rest.replace(quote, QLatin1String("''"));
    out += quote + rest + quote;
}

// The Qt display format that shows a value as the pieces of our format print it: a field becomes
// a section the user can edit where Qt shows it alike, and fixed text where it cannot (another
// marker or name, an era year below 1000, a second field of one kind).
QString qtFormatOf(const QList<Format::DateTimePiece>& pieces, const QDateTime& shown, const QLocale& locale,
                   const FormatSettings& fs)
{
    QString markerLetters;
    bool markersEditable = true;
    for (const Format::DateTimePiece& piece : pieces) {
        if (isMarker(piece.token.field)) {
            const QString letters = qtMarkerOf(piece.token, locale, fs);
            markersEditable = markersEditable && !letters.isEmpty();
            if (markerLetters.isEmpty())
                markerLetters = letters;
        }
    }
    QString out;
    QString literal;
    QString kindsUsed;
    for (const Format::DateTimePiece& piece : pieces) {
        const DateFormat::Token& t = piece.token;
        QtSection section;
        if (isMarker(t.field)) {
            if (markersEditable)
                section = {qtMarkerOf(t, locale, fs), 'a'};
        } else {
            section = qtSectionOf(t);
            if (t.field == Field::DayName || t.field == Field::MonthName) {
                if (!sameNames(t, section.letters, locale, fs))
                    section = {};
            } else if (t.field == Field::Hour12) {
                // Qt counts 1 to 12 only beside its own marker.
                if (!markersEditable || markerLetters.isEmpty() ||
                    locale.toString(shown, section.letters + markerLetters) !=
                        piece.text + locale.toString(shown, markerLetters))
                    section = {};
            } else if (!section.letters.isEmpty() && locale.toString(shown, section.letters) != piece.text) {
                section = {};
            }
        }
        if (section.letters.isEmpty() || kindsUsed.contains(QLatin1Char(section.kind))) {
            literal += piece.text;
            continue;
        }
        kindsUsed += QLatin1Char(section.kind);
        appendLiteral(out, literal);
        literal.clear();
        out += section.letters;
    }
    appendLiteral(out, literal);
    return out;
}

// Qt shows ASCII digits and English names and markers in the C locale, as the formatter does by
// default; a 12-hour clock whose markers only the user's locale shows takes that locale.
QLocale editorLocaleFor(const QList<Format::DateTimePiece>& pieces, const FormatSettings& fs)
{
    for (const QLocale& locale : {QLocale::c(), QLocale()}) {
        const bool markersShown =
            std::all_of(pieces.cbegin(), pieces.cend(), [&](const Format::DateTimePiece& p) {
                return !isMarker(p.token.field) || !qtMarkerOf(p.token, locale, fs).isEmpty();
            });
        if (markersShown)
            return locale;
    }
    return QLocale::c();
}

// Tab leaves the picker, as it leaves every other control; the sections are reached with
// the arrow keys and by typing. (QDateTimeEdit would walk its sections first.)
class PickerEdit : public QDateTimeEdit
{
public:
    using QDateTimeEdit::QDateTimeEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

} // namespace

DateTimePicker::DateTimePicker(Kind kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_edit(new PickerEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());
    // UTC: a local clock change (a day without 00:00, an hour that repeats) must not move
    // the value the editor shows.
    m_edit->setTimeSpec(Qt::UTC);
    if (m_kind == Kind::Date) {
        m_edit->setCalendarPopup(true);
        m_edit->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    }
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, [this] { editorChanged(); });
    applyFormatSettings();
}

void DateTimePicker::applyFormatSettings()
{
    showValue();
}

QString DateTimePicker::qtDisplayFormat(const QString& format, DateTime value, const QLocale& locale)
{
    const FormatSettings& fs = formatSettings();
    const QDateTime shown(DateTimeUtil::toQDate(value), DateTimeUtil::toQTime(value), Qt::UTC);
    return qtFormatOf(Format::formatDateTimePieces(format, value, fs), shown, locale, fs);
}

void DateTimePicker::setValue(DateTime v)
{
    // Decoding first refuses NaN and values outside the calendar before anything changes.
    if (m_kind == Kind::Date)
        DateTimeUtil::toQDate(v);
    else
        DateTimeUtil::toQTime(v);
    m_value = v;
    showValue();
}

DateTime DateTimePicker::date() const
{
    return DateTimeUtil::dateOf(m_value);
}

void DateTimePicker::setDate(DateTime d)
{
    setValue(combine(DateTimeUtil::dateOf(d), DateTimeUtil::timeOf(m_value)));
}

DateTime DateTimePicker::time() const
{
    return DateTimeUtil::timeOf(m_value);
}

void DateTimePicker::setTime(DateTime t)
{
    setValue(combine(DateTimeUtil::dateOf(m_value), DateTimeUtil::timeOf(t)));
}

QString DateTimePicker::text() const
{
    return m_edit->text();
}

void DateTimePicker::setAccessibleName(const QString& name)
{
    QWidget::setAccessibleName(name);
    m_edit->setAccessibleName(name);
}

void DateTimePicker::showEvent(QShowEvent* event)
{
    // A label that names the picker as its buddy names the editor the user is in.
    if (m_edit->accessibleName().isEmpty()) {
        QString name = accessibleName();
        if (name.isEmpty() && parentWidget()) {
            for (const QLabel* label : parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (label->buddy() == this)
                    name = label->text().remove(QLatin1Char('&'));
        }
        if (!name.isEmpty())
            m_edit->setAccessibleName(name);
    }
    QWidget::showEvent(event);
}

void DateTimePicker::showValue()
{
    const QScopedValueRollback<bool> setting(m_setting, true);
    const FormatSettings& fs = formatSettings();
    const bool date = m_kind == Kind::Date;
    const QString format = date ? fs.shortDateFormat : fs.longTimeFormat;
    // The editor stands on the part of the value the picker shows: a date at midnight, or the time
    // of day on a fixed day; the text is what the formatter prints of that part.
    const DateTime shown = date ? DateTimeUtil::dateOf(m_value) : DateTimeUtil::timeOf(m_value);
    const QDateTime onEditor(date ? DateTimeUtil::toQDate(shown) : kTimeDay, DateTimeUtil::toQTime(shown),
                             Qt::UTC);
    const QList<Format::DateTimePiece> pieces = Format::formatDateTimePieces(format, shown, fs);
    const QLocale locale = editorLocaleFor(pieces, fs);
    // A format that shows nothing of what the picker holds (the blank one of an unreadable
    // locale) would leave the user a box that cannot change, and the editor keeps its old format
    // when it cannot use the new one: an ISO format stands in for both.
    const QString iso = date ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("HH:mm:ss");
    const bool showsField =
        std::any_of(pieces.cbegin(), pieces.cend(), [date](const Format::DateTimePiece& p) {
            return date ? isDateField(p.token.field) : isTimeField(p.token.field);
        });
    const QString qtFormat = showsField ? qtFormatOf(pieces, onEditor, locale, fs) : iso;
    if (m_edit->locale() != locale)
        m_edit->setLocale(locale);
    if (m_edit->displayFormat() != qtFormat) {
        m_edit->setDisplayFormat(qtFormat);
        if (m_edit->displayFormat() != qtFormat)
            m_edit->setDisplayFormat(iso);
    }
    if (m_edit->dateTime() != onEditor)
        m_edit->setDateTime(onEditor);
}

void DateTimePicker::editorChanged()
{
    if (m_setting)
        return;
    // The part the editor shows follows the user; the other part of the value stays.
    if (m_kind == Kind::Date)
        m_value = combine(DateTimeUtil::fromQDate(m_edit->date()), DateTimeUtil::timeOf(m_value));
    else
        m_value = combine(DateTimeUtil::dateOf(m_value), DateTimeUtil::fromQTime(m_edit->time()));
    // A field whose text Qt cannot show alike is fixed text that may now read otherwise (an era
    // year past 1000), and a field of the other part (an hour in a date) does not move the value.
    showValue();
    emit userChanged();
}
