// The date-time picker: the value it holds, which changes it tells of, and how it shows the
// value by the regional formats.

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/Application.h"
#include "platform/ui/DateTimePicker.h"
#include "tests/core/RegionalSettings.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

// Kind must be a registered metatype to serve as a QTest data column and in QFETCH.
Q_DECLARE_METATYPE(DateTimePicker::Kind)

namespace {

using Kind = DateTimePicker::Kind;

// ymd and hms are added and compared as doubles throughout: whole days plus a fraction of a day
// for the time.
DateTime ymd(int y, int m, int d)
{
    return DateTimeUtil::encodeDate(y, m, d);
}

DateTime hms(int h, int m, int s = 0)
{
    return DateTimeUtil::encodeTime(h, m, s);
}

// A shown, active window holding one picker, so its editor can take the focus and keys.
struct Window
{
    QWidget window;
    DateTimePicker* picker;

    // The picker is a child of window, so window deletes it.
    explicit Window(Kind kind) : picker(new DateTimePicker(kind, &window))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(picker);
    }

    // Returns false if the window never becomes active or the editor never takes focus, so callers
    // can QVERIFY the result before sending keys.
    bool focusPicker()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        picker->setFocus();
        return QTest::qWaitFor([this] { return picker->editor()->hasFocus(); });
    }
};

} // namespace

class TestDateTimePicker : public QObject
{
    Q_OBJECT
private slots:
    // formatSettings() is global and many tests overwrite it, so each test starts from the US
    // settings.
    void init() { formatSettings() = RegionalSettings::us(); }

    void shouldConvertFormats_data();
    void shouldConvertFormats();
    void shouldShowWhatTheFormatterPrints_data();
    void shouldShowWhatTheFormatterPrints();
    void shouldShowTheValueByTheRegionalFormat_data();
    void shouldShowTheValueByTheRegionalFormat();
    void shouldNotSignalChangesMadeBySetters_data();
    void shouldNotSignalChangesMadeBySetters();
    void shouldHoldTwentyFourWholeDaysAndShowMidnight();
    void shouldKeepTheTimeOfDayWhenTheDateIsSet_data();
    void shouldKeepTheTimeOfDayWhenTheDateIsSet();
    void shouldKeepTheDateWhenTheTimeIsSet();
    void shouldSignalAndFollowTheUserOnADatePicker();
    void shouldSignalAndFollowTheUserOnATimePicker();
    void shouldSignalADateChosenInTheCalendar();
    void shouldRefuseAValueOutsideTheCalendar_data();
    void shouldRefuseAValueOutsideTheCalendar();
    void shouldFallBackWhenTheFormatShowsNothing();
    void shouldPassFocusAndNameToTheEditor();
};

// The rows show how qtDisplayFormat rewrites the format language into a Qt display format. '/' and
// ':' become the regional separators, and other literals are quoted. m after h, or n, is the
// minute; otherwise m is the month. AMPM becomes AP. The era g prints nothing. ddddd and tt expand
// to the short date and long time. Names Qt lacks, such as Swedish "mars", are written in as
// quoted literals taken from the value.
void TestDateTimePicker::shouldConvertFormats_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("qt");

    // clang-format off
    QTest::newRow("US short date") << "us" << "M/d/yyyy" << "M'/'d'/'yyyy";
    QTest::newRow("Swedish short date") << "se" << "yyyy-MM-dd" << "yyyy'-'MM'-'dd";
    QTest::newRow("German short date") << "de" << "dd.MM.yyyy" << "dd'.'MM'.'yyyy";
    QTest::newRow("slash is the date separator") << "se" << "yy/m/d" << "yy'-'M'-'d";
    QTest::newRow("US long time") << "us" << "h:mm:ss AMPM" << "h':'mm':'ss' 'AP";
    QTest::newRow("24-hour long time") << "se" << "HH:mm:ss" << "hh':'mm':'ss";
    QTest::newRow("m after h across a separator") << "us" << "hh:m" << "hh':'m";
    QTest::newRow("n is the minute") << "us" << "hh:nn" << "hh':'mm";
    QTest::newRow("m without an hour is the month") << "us" << "mm:ss" << "MM':'ss";
    QTest::newRow("month and day names") << "us" << "dddd, mmmm d" << "dddd', 'MMMM' 'd";
    QTest::newRow("short names, short year") << "us" << "ddd d mmm yy" << "ddd' 'd' 'MMM' 'yy";
    // y becomes yy, and yyy is written as the literal year "2024", so only one year section stays
    // editable.
    QTest::newRow("y and yyy: one year section") << "us" << "y|yyy" << "yy'|2024'";
    QTest::newRow("quoted text, names Qt has not") << "se" << "'den 'd MMMM yyyy" << "'den 'd' mars 'yyyy";
    QTest::newRow("double quotes") << "us" << "d\"th\"" << "d'th'";
    QTest::newRow("a quote in quoted text") << "us" << "d\"'\"" << "d''";
    QTest::newRow("a quote inside words") << "us" << "d \"o'clock'\"" << "d' o''clock'''";
    QTest::newRow("quotes first") << "us" << "\"''x\"d" << "'''''x'd";
    QTest::newRow("lower-case marker") << "us" << "h:mm am/pm" << "h':'mm' 'ap";
    QTest::newRow("marker first") << "us" << "AMPM h:mm" << "AP' 'h':'mm";
    QTest::newRow("letters that are no format") << "us" << "d x q" << "d' x q'";
    QTest::newRow("era prints nothing") << "us" << "gg yyyy" << "' 'yyyy";
    QTest::newRow("short date inside") << "us" << "ddddd" << "M'/'d'/'yyyy";
    QTest::newRow("long time inside") << "se" << "tt" << "hh':'mm':'ss";
    // clang-format on
}

void TestDateTimePicker::shouldConvertFormats()
{
    QFETCH(QString, settings);
    QFETCH(QString, format);
    QFETCH(QString, qt);

    // A fixed value is needed because some conversions put literal text taken from the value into
    // the result.
    formatSettings() = RegionalSettings::byName(settings);
    const DateTime value = ymd(2024, 3, 5) + hms(14, 7, 9);
    const QString converted = DateTimePicker::qtDisplayFormat(format, value, QLocale::c());
    QCOMPARE(converted, qt);

    // Qt's own rendering of the converted format is what we print.
    const QString qtText = QLocale::c().toString(DateTimeUtil::toQDateTime(value), converted);
    QCOMPARE(qtText, Format::formatDateTime(format, value));
}

// Every letter of the format language, shown by the picker and printed by the formatter: the
// two must agree, and the fields that Qt shows alike stay editable.
void TestDateTimePicker::shouldShowWhatTheFormatterPrints_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("editable"); // QDateTimeEdit::Sections

    using S = QDateTimeEdit::Section;
    // These are masks of QDateTimeEdit sections, compared against displayedSections() to see which
    // fields remain editable.
    const int ymdSections = S::YearSection | S::MonthSection | S::DaySection;
    const int hmsSections = S::HourSection | S::MinuteSection | S::SecondSection;
    const double monday = ymd(2026, 7, 6) + hms(14, 5, 9); // a Monday
    // Year 987: with ee the year is shown as "987" but drops out of the editable sections, while
    // yyyy shows "0987" and stays editable.
    const double early = ymd(987, 7, 6);

    // clang-format off
    QTest::newRow("era year") << "us" << Kind::Date << "ee-mm-dd" << monday << "2026-07-06" << ymdSections;
    QTest::newRow("era name and long era year") << "us" << Kind::Date << "ggg eeee/MM/dd" << monday << " 2026/07/06" << ymdSections;
    QTest::newRow("one e") << "us" << Kind::Date << "e/M/d" << monday << "2026/7/6" << ymdSections;
    QTest::newRow("era year below 1000") << "us" << Kind::Date << "ee/M/d" << early << "987/7/6" << int(S::MonthSection | S::DaySection);
    QTest::newRow("year below 1000") << "us" << Kind::Date << "yyyy-mm-dd" << early << "0987-07-06" << ymdSections;
    // A Date picker shows only the date part, so hh prints 00 here. mmm after hh is still read as
    // the month name.
    QTest::newRow("mmm after hh is the month name") << "us" << Kind::Date << "hh:mmm" << monday << "00:Jul" << int(S::HourSection | S::MonthSection);
    QTest::newRow("US short date") << "us" << Kind::Date << "M/d/yyyy" << monday << "7/6/2026" << ymdSections;
    QTest::newRow("Swedish short date") << "se" << Kind::Date << "yyyy-MM-dd" << monday << "2026-07-06" << ymdSections;
    QTest::newRow("German short date") << "de" << Kind::Date << "dd.MM.yyyy" << monday << "06.07.2026" << ymdSections;
    QTest::newRow("slash is the date separator") << "se" << Kind::Date << "yy/m/d" << monday << "26-7-6" << ymdSections;
    QTest::newRow("colon is the time separator") << "de" << Kind::Date << "d:m" << monday << "6:7" << int(S::MonthSection | S::DaySection);
    QTest::newRow("quoted text, names Qt has not") << "se" << Kind::Date << "'den 'd MMMM yyyy" << monday << "den 6 juli 2026" << int(S::DaySection | S::YearSection);
    QTest::newRow("double-quoted text") << "us" << Kind::Date << "d\"th\" mmmm" << monday << "6th July" << int(S::DaySection | S::MonthSection);
    QTest::newRow("a quote in quoted text") << "us" << Kind::Date << "d \"o'clock'\" m" << monday << "6 o'clock' 7" << int(S::DaySection | S::MonthSection);
    // An unclosed quote turns the rest of the format into literal text, leaving only the day
    // editable.
    QTest::newRow("unclosed quote") << "us" << Kind::Date << "d 'mm yy" << monday << "6 mm yy" << int(S::DaySection);
    QTest::newRow("day names") << "us" << Kind::Date << "dddd d mmm yy" << monday << "Monday 6 Jul 26" << ymdSections;
    QTest::newRow("short day name") << "us" << Kind::Date << "ddd dd/mm" << monday << "Mon 06/07" << int(S::DaySection | S::MonthSection);
    QTest::newRow("two year fields") << "us" << Kind::Date << "yy|yyyy" << monday << "26|2026" << int(S::YearSection);
    QTest::newRow("letters that are no format") << "us" << Kind::Date << "d x q" << monday << "6 x q" << int(S::DaySection);
    QTest::newRow("long date inside") << "de" << Kind::Date << "dddddd" << monday << "Monday, 6. July 2026" << ymdSections;
    QTest::newRow("US long time") << "us" << Kind::Time << "h:mm:ss AMPM" << monday << "2:05:09 PM" << (hmsSections | S::AmPmSection);
    QTest::newRow("US morning") << "us" << Kind::Time << "h:mm:ss AMPM" << hms(0, 5) << "12:05:00 AM" << (hmsSections | S::AmPmSection);
    QTest::newRow("marker first") << "us" << Kind::Time << "AMPM hh:mm:ss" << monday << "PM 02:05:09" << (hmsSections | S::AmPmSection);
    QTest::newRow("24-hour long time") << "se" << Kind::Time << "HH:mm:ss" << monday << "14:05:09" << hmsSections;
    QTest::newRow("n is the minute") << "se" << Kind::Time << "h.nn" << monday << "14.05" << int(S::HourSection | S::MinuteSection);
    // Swedish settings give markers Qt cannot show, so "em" is printed as literal text and the
    // hour and AM/PM sections are not editable. The German empty markers do the same.
    QTest::newRow("markers Qt has not") << "se" << Kind::Time << "h:mm:ss AMPM" << monday << "2:05:09 em" << int(S::MinuteSection | S::SecondSection);
    QTest::newRow("empty markers") << "de" << Kind::Time << "hh:mm:ss AMPM" << monday << "02:05:09 " << int(S::MinuteSection | S::SecondSection);
    QTest::newRow("am/pm as written") << "us" << Kind::Time << "h:mm am/pm" << monday << "2:05 pm" << int(S::HourSection | S::MinuteSection | S::AmPmSection);
    QTest::newRow("a/p") << "us" << Kind::Time << "hh:nn a/p" << monday << "02:05 p" << int(S::MinuteSection);
    // 7 / 86400000.0 of a day is 7 ms, shown by zzz as ".007".
    QTest::newRow("milliseconds") << "se" << Kind::Time << "hh:nn:ss.zzz" << hms(14, 5, 9) + 7 / 86400000.0 << "14:05:09.007" << (hmsSections | S::MSecSection);
    // clang-format on
}

void TestDateTimePicker::shouldShowWhatTheFormatterPrints()
{
    QFETCH(QString, settings);
    QFETCH(Kind, kind);
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(int, editable);

    // Only the format that this kind of picker uses is replaced: the short date format for Date
    // and the long time format for Time.
    FormatSettings fs = RegionalSettings::byName(settings);
    (kind == Kind::Date ? fs.shortDateFormat : fs.longTimeFormat) = format;
    formatSettings() = fs;
    DateTimePicker picker(kind);
    picker.setValue(value);
    // The formatter is given the same part the picker shows, the date or the time, so both sides
    // render the same value.
    const DateTime shown = kind == Kind::Date ? picker.date() : picker.time();
    QCOMPARE(picker.text(), Format::formatDateTime(format, shown));
    QCOMPARE(picker.text(), text);
    QCOMPARE(int(picker.editor()->displayedSections()), editable);
}

void TestDateTimePicker::shouldShowTheValueByTheRegionalFormat_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    const double value = ymd(2024, 3, 5) + hms(14, 7, 9);
    QTest::newRow("US date") << "us" << Kind::Date << value << "3/5/2024";
    QTest::newRow("Swedish date") << "se" << Kind::Date << value << "2024-03-05";
    QTest::newRow("German date") << "de" << Kind::Date << value << "05.03.2024";
    QTest::newRow("US time") << "us" << Kind::Time << value << "2:07:09 PM";
    QTest::newRow("US morning") << "us" << Kind::Time << hms(9, 30) << "9:30:00 AM";
    QTest::newRow("Swedish time") << "se" << Kind::Time << value << "14:07:09";
    // −1.25 shows as 1899-12-29 06:00:00. The whole part −1 is the day, and the .25 of a day
    // counts as six hours after that day's midnight.
    QTest::newRow("date before day 0") << "se" << Kind::Date << -1.25 << "1899-12-29";
    QTest::newRow("time before day 0") << "se" << Kind::Time << -1.25 << "06:00:00";
}

void TestDateTimePicker::shouldShowTheValueByTheRegionalFormat()
{
    QFETCH(QString, settings);
    QFETCH(Kind, kind);
    QFETCH(double, value);
    QFETCH(QString, text);

    formatSettings() = RegionalSettings::byName(settings);
    DateTimePicker picker(kind);
    picker.setValue(value);
    QCOMPARE(picker.text(), text);
    // value() returns the full value set, not just the part the picker shows.
    QCOMPARE(picker.value(), value);
    if (kind == Kind::Date)
        QVERIFY(picker.editor()->calendarPopup());

    // Settings read again after a change are shown at once.
    formatSettings() = RegionalSettings::sweden();
    picker.applyFormatSettings();
    QCOMPARE(picker.text(),
             Format::formatDateTime(
                 kind == Kind::Date ? QStringLiteral("yyyy-mm-dd") : QStringLiteral("hh:nn:ss"), value));
}

void TestDateTimePicker::shouldNotSignalChangesMadeBySetters_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("date") << Kind::Date;
    QTest::newRow("time") << Kind::Time;
}

void TestDateTimePicker::shouldNotSignalChangesMadeBySetters()
{
    QFETCH(Kind, kind);

    Window w(kind);
    // userChanged must stay silent for every programmatic change, including a format change. The
    // last setValue, 24.0, is the value kept.
    QSignalSpy changed(w.picker, &DateTimePicker::userChanged);
    w.picker->setValue(ymd(2024, 3, 5) + hms(8, 0));
    w.picker->setDate(ymd(2025, 1, 2));
    w.picker->setTime(hms(17, 45));
    w.picker->setValue(24.0);
    formatSettings() = RegionalSettings::sweden();
    w.picker->applyFormatSettings();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(w.picker->value(), 24.0);
}

void TestDateTimePicker::shouldHoldTwentyFourWholeDaysAndShowMidnight()
{
    formatSettings() = RegionalSettings::sweden();
    DateTimePicker endTime(Kind::Time);
    // 24.0 is day 24 at midnight. A Time picker shows it as midnight, and the split gives date()
    // 24.0 and time() 0.0, with the value kept across a change of format.
    endTime.setValue(24.0);
    QCOMPARE(endTime.value(), 24.0);
    QCOMPARE(endTime.text(), QStringLiteral("00:00:00"));
    QCOMPARE(endTime.date(), 24.0);
    QCOMPARE(endTime.time(), 0.0);

    formatSettings() = RegionalSettings::us();
    endTime.applyFormatSettings();
    QCOMPARE(endTime.text(), QStringLiteral("12:00:00 AM"));
    QCOMPARE(endTime.value(), 24.0);
}

void TestDateTimePicker::shouldKeepTheTimeOfDayWhenTheDateIsSet_data()
{
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("date");
    QTest::addColumn<double>("after");

    // setDate takes only the date part of its argument and keeps the old time of day: 2025-07-01
    // 23:00 with an old 06:00 gives 2025-07-01 06:00.
    QTest::newRow("time of day stays")
        << ymd(2024, 3, 5) + hms(6, 0) << ymd(2025, 7, 1) + hms(23, 0) << ymd(2025, 7, 1) + hms(6, 0);
    QTest::newRow("midnight") << ymd(2024, 3, 5) << ymd(2025, 7, 1) << ymd(2025, 7, 1);
    QTest::newRow("24 whole days") << 24.0 << ymd(2025, 7, 1) << ymd(2025, 7, 1);
    // hms(6, 0) is 0.25. Set on day −1, the six hours count away from zero, giving −1.25, as in
    // the regional format rows.
    QTest::newRow("a date before day 0") << hms(6, 0) << -1.0 << -1.25;
}

void TestDateTimePicker::shouldKeepTheTimeOfDayWhenTheDateIsSet()
{
    QFETCH(double, before);
    QFETCH(double, date);
    QFETCH(double, after);

    DateTimePicker picker(Kind::Date);
    picker.setValue(before);
    picker.setDate(date);
    QCOMPARE(picker.value(), after);
    QCOMPARE(picker.date(), DateTimeUtil::dateOf(date));
    QCOMPARE(picker.time(), DateTimeUtil::timeOf(before));
}

void TestDateTimePicker::shouldKeepTheDateWhenTheTimeIsSet()
{
    formatSettings() = RegionalSettings::sweden();
    DateTimePicker picker(Kind::Time);
    picker.setValue(ymd(2024, 3, 5) + hms(6, 0));
    // setTime keeps the current date and takes only the time of day from its argument, so the 1999
    // date is dropped.
    picker.setTime(ymd(1999, 1, 1) + hms(13, 15));
    QCOMPARE(picker.value(), ymd(2024, 3, 5) + hms(13, 15));
    QCOMPARE(picker.text(), QStringLiteral("13:15:00"));
}

void TestDateTimePicker::shouldSignalAndFollowTheUserOnADatePicker()
{
    formatSettings() = RegionalSettings::sweden();
    Window w(Kind::Date);
    w.picker->setValue(ymd(2024, 3, 5) + hms(6, 0));
    QVERIFY(w.focusPicker());
    QSignalSpy changed(w.picker, &DateTimePicker::userChanged);
    // The cursor stands in the year: one step up.
    w.picker->editor()->setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(w.picker->editor(), Qt::Key_Up);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(w.picker->value(), ymd(2025, 3, 5) + hms(6, 0));
    QCOMPARE(w.picker->text(), QStringLiteral("2025-03-05"));

    // Typed digits over the selected day.
    w.picker->editor()->setSelectedSection(QDateTimeEdit::DaySection);
    // The typed digits may each emit userChanged, so only a lower bound is checked.
    QTest::keyClicks(w.picker->editor(), QStringLiteral("19"));
    QVERIFY(changed.count() >= 2);
    QCOMPARE(w.picker->value(), ymd(2025, 3, 19) + hms(6, 0));
}

void TestDateTimePicker::shouldSignalAndFollowTheUserOnATimePicker()
{
    formatSettings() = RegionalSettings::sweden();
    Window w(Kind::Time);
    w.picker->setValue(24.0);
    QVERIFY(w.focusPicker());
    QSignalSpy changed(w.picker, &DateTimePicker::userChanged);
    w.picker->editor()->setSelectedSection(QDateTimeEdit::HourSection);
    // Typing the hour changes only the fraction. The whole 24 days from setValue(24.0) stay,
    // giving 24 + 13/24.
    QTest::keyClicks(w.picker->editor(), QStringLiteral("13"));
    QVERIFY(changed.count() >= 1);
    // The fraction follows the editor; the whole days stay.
    QCOMPARE(w.picker->value(), 24.0 + hms(13, 0));
    QCOMPARE(w.picker->time(), hms(13, 0));
    QCOMPARE(w.picker->text(), QStringLiteral("13:00:00"));
}

void TestDateTimePicker::shouldSignalADateChosenInTheCalendar()
{
    formatSettings() = RegionalSettings::sweden();
    Window w(Kind::Date);
    w.picker->setValue(ymd(2024, 3, 5) + hms(18, 0));
    QVERIFY(w.focusPicker());
    QSignalSpy changed(w.picker, &DateTimePicker::userChanged);
    // The drop-down button opens the calendar; the arrow moves to the next day and Return
    // chooses it.
    QDateTimeEdit* editor = w.picker->editor();
    // The click at four pixels from the right edge, half way down, is meant to land on the
    // drop-down button that opens the calendar popup.
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 4, editor->height() / 2));
    QCalendarWidget* calendar = w.picker->editor()->calendarWidget();
    // The popup shows and hides asynchronously, so QTRY_ polls for it.
    QTRY_VERIFY(calendar->isVisible());
    auto* view = calendar->findChild<QAbstractItemView*>();
    QVERIFY(view);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!calendar->isVisible());
    QVERIFY(changed.count() >= 1);
    // Right then Return in the calendar picks 2024-03-06. The 18:00 time of day is kept.
    QCOMPARE(w.picker->value(), ymd(2024, 3, 6) + hms(18, 0));
    QCOMPARE(w.picker->text(), QStringLiteral("2024-03-06"));
}

void TestDateTimePicker::shouldRefuseAValueOutsideTheCalendar_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<double>("value");
    QTest::newRow("NaN date") << Kind::Date << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("NaN time") << Kind::Time << std::numeric_limits<double>::quiet_NaN();
    // NaN, 3e6 days (beyond year 9999) and −7e5 days (before year 1) are refused with
    // EConvertError. The earlier value and text stay as they were.
    QTest::newRow("after 9999") << Kind::Date << 3e6;
    QTest::newRow("before year 1") << Kind::Date << -7e5;
}

void TestDateTimePicker::shouldRefuseAValueOutsideTheCalendar()
{
    QFETCH(Kind, kind);
    QFETCH(double, value);

    DateTimePicker picker(kind);
    picker.setValue(ymd(2024, 3, 5) + hms(6, 0));
    const QString shown = picker.text();
    QVERIFY_THROWS_EXCEPTION(EConvertError, picker.setValue(value));
    QCOMPARE(picker.value(), ymd(2024, 3, 5) + hms(6, 0));
    QCOMPARE(picker.text(), shown);
}

void TestDateTimePicker::shouldFallBackWhenTheFormatShowsNothing()
{
    // An unreadable locale leaves a short date format of one blank.
    formatSettings() = RegionalSettings::unreadable();
    DateTimePicker picker(Kind::Date);
    picker.setValue(ymd(2024, 3, 5));
    QCOMPARE(picker.text(), QStringLiteral("2024-03-05"));
}

void TestDateTimePicker::shouldPassFocusAndNameToTheEditor()
{
    QWidget window;
    auto* label = new QLabel(QStringLiteral("&Start date"), &window);
    auto* picker = new DateTimePicker(Kind::Date, &window);
    auto* time = new DateTimePicker(Kind::Time, &window);
    label->setBuddy(picker);
    time->setAccessibleName(QStringLiteral("Start time"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(label);
    layout->addWidget(picker);
    layout->addWidget(time);
    // The font is set on the picker and must reach the editor, as the pointSize check shows.
    QFont font = picker->font();
    font.setPointSize(10);
    picker->setFont(font);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The editor is the picker's focus proxy, so focusing the picker focuses the editor. The
    // label's buddy text "&Start date" reaches the editor without its '&', and the time picker's
    // accessible name reaches its editor.
    QCOMPARE(picker->focusProxy(), picker->editor());
    picker->setFocus();
    QTRY_VERIFY(picker->editor()->hasFocus());
    QVERIFY(picker->hasFocus());
    QCOMPARE(picker->editor()->accessibleName(), QStringLiteral("Start date"));
    QCOMPARE(time->editor()->accessibleName(), QStringLiteral("Start time"));
    QCOMPARE(picker->editor()->font().pointSize(), 10);
    // Tab moves on to the next picker.
    QTest::keyClick(picker->editor(), Qt::Key_Tab);
    QTRY_VERIFY(time->editor()->hasFocus());
}

FERNGROVE_TEST_MAIN(TestDateTimePicker)
#include "tst_datetimepicker.moc"
