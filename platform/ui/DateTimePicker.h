#pragma once

#include "platform/core/DateTime.h"

#include <QWidget>

class QDateTimeEdit;
class QLocale;

// A date or time picker holding a DateTime value of its own (not bound to a field).
// Shows its date as Format::formatDateTime prints it by the regional short date format, or its
// time of day (on day 0) by the long time format, with a drop-down calendar for dates.
// userChanged is emitted only for changes the user makes, never for setValue/setDate/setTime.
class DateTimePicker : public QWidget
{
    Q_OBJECT
public:
    enum class Kind
    {
        Date,
        Time,
    };
    explicit DateTimePicker(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // The whole value as held, e.g. 24.0 for an end time set to 24 whole days.
    DateTime value() const { return m_value; }
    void setValue(DateTime v);
    // The date part only: the picker's own time of day stays.
    DateTime date() const;
    void setDate(DateTime d);
    // The time of day part.
    DateTime time() const;
    void setTime(DateTime t);
    // The text shown.
    QString text() const;
    // The editor inside (focus proxy), for tests and the window's tab order.
    QDateTimeEdit* editor() const { return m_edit; }

    // Shows the value by the regional formats in force now (read again when they changed).
    void applyFormatSettings();
    // The Qt display format under which an editor in `locale` shows `value` exactly as
    // Format::formatDateTime prints it by `format` and the process-wide settings: a field becomes
    // an editable section where Qt shows it alike, fixed text where it cannot.
    static QString qtDisplayFormat(const QString& format, DateTime value, const QLocale& locale);

    // Also names the editor inside, which is what a screen reader announces.
    void setAccessibleName(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

signals:
    void userChanged();

private:
    void showValue();
    void editorChanged();
    Kind m_kind;
    DateTime m_value = 0;
    QDateTimeEdit* m_edit;
    bool m_setting = false;
};
