#pragma once

// A window's components checked against a table of expected properties: one data row per
// component, tagged with its object name, holding the properties it must have. A property is
// read by name: a Qt property (text, size, enabled, visible, readOnly, maxLength, windowTitle,
// modal, accessibleName) or one of the derived ones in readProperty below.

#include "platform/table/DataSource.h"
#include "platform/table/Table.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FieldDataLink.h"

#include <QAction>
#include <QDebug>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QVariantMap>

namespace ComponentProperties {

template <class T>
struct ClassOf;
template <class C, class V>
struct ClassOf<V C::*>
{
    using type = C;
};

// Data rows name their component by a function that reads it from the open window:
// &member<&TfmStart::lbProgram>, or &window<TfmStart> for the window itself.
template <auto M>
QObject* member(typename ClassOf<decltype(M)>::type* w)
{
    return w->*M;
}

template <class Window>
QObject* window(Window* w)
{
    return w;
}

inline QString nameOf(const QObject* o)
{
    return o ? o->objectName() : QString();
}

// A menu's or a menu bar's entries in order: each action's name, or its submenu's.
inline QStringList entriesOf(const QWidget* w)
{
    QStringList names;
    for (QAction* a : w->actions())
        names << (a->menu() ? a->menu()->objectName() : a->objectName());
    return names;
}

// One property of c; an invalid QVariant when c has no property of that name.
inline QVariant readProperty(QObject* c, const QString& key)
{
    if (auto* w = qobject_cast<QWidget*>(c)) {
        if (key == QLatin1String("family"))
            return w->font().family();
        if (key == QLatin1String("pointSize"))
            return w->font().pointSize();
        if (key == QLatin1String("bold"))
            return w->font().bold();
        if (key == QLatin1String("parent"))
            return nameOf(w->parentWidget());
        if (key == QLatin1String("tabStop"))
            return bool(w->focusPolicy() & Qt::TabFocus);
        if (key == QLatin1String("frameSize"))
            return w->frameGeometry().size();
        if (key == QLatin1String("sizedToText"))
            return w->size() == w->sizeHint();
        if (key == QLatin1String("windowColour"))
            return w->palette().color(QPalette::Window);
        if (key == QLatin1String("entries"))
            return entriesOf(w);
        if (key == QLatin1String("centredOnScreen")) {
            const QScreen* s = w->screen();
            return !s || (w->frameGeometry().center() - s->availableGeometry().center()).manhattanLength() <= 2;
        }
    }
    if (auto* m = qobject_cast<QMenu*>(c); m && key == QLatin1String("text"))
        return m->menuAction()->text(); // what the menu bar shows
    if (auto* a = qobject_cast<QAction*>(c); a && key == QLatin1String("hasMenu"))
        return a->menu() != nullptr;
    if (auto* mw = qobject_cast<QMainWindow*>(c)) {
        if (key == QLatin1String("menuBar"))
            return nameOf(mw->menuBar());
        if (key == QLatin1String("centralWidget"))
            return nameOf(mw->centralWidget());
    }
    if (auto* link = dynamic_cast<FieldDataLink*>(c)) {
        if (key == QLatin1String("dataField"))
            return link->dataField();
        if (key == QLatin1String("dataSource"))
            return nameOf(link->dataSource());
    }
    if (auto* ds = qobject_cast<DataSource*>(c)) {
        if (key == QLatin1String("dataSet"))
            return nameOf(ds->dataSet());
        if (key == QLatin1String("autoEdit"))
            return ds->autoEdit();
    }
    if (auto* p = qobject_cast<DateTimePicker*>(c); p && key == QLatin1String("kind"))
        return p->kind() == DateTimePicker::Kind::Date ? QStringLiteral("Date") : QStringLiteral("Time");
    if (auto* d = qobject_cast<FileDialogComponent*>(c)) {
        if (key == QLatin1String("filter"))
            return d->filter();
        if (key == QLatin1String("fileName"))
            return d->fileName();
        if (key == QLatin1String("defaultExt"))
            return d->defaultExt();
    }
    return c->property(key.toLatin1().constData());
}

inline QString shown(const QVariant& v)
{
    QString text;
    QDebug(&text).nospace() << v;
    return text;
}

// Checks that component carries the current data row's tag as its object name, is what
// window finds under that name, and has every expected property; names all wrong ones at once.
inline void verifyComponent(QObject* window, QObject* component, const QVariantMap& expected)
{
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY2(component, qPrintable(name));
    QCOMPARE(component->objectName(), name);
    if (component != window)
        QCOMPARE(window->findChild<QObject*>(name), component);
    QStringList wrong;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant got = readProperty(component, it.key());
        if (!got.isValid() || got != it.value())
            wrong << QStringLiteral("%1 is %2, expected %3").arg(it.key(), shown(got), shown(it.value()));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

} // namespace ComponentProperties
