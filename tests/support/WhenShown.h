#pragma once

// Acting inside a modal showing: exec() does not return to the test until the window closes,
// so the test's action runs from the event loop once the window is the active modal one.

#include <QApplication>
#include <QTimer>
#include <functional>

// Runs action on the next modal window of type T once it is shown.
template <typename T>
void whenShown(std::function<void(T*)> action)
{
    QTimer::singleShot(0, [action] {
        T* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window) {
            whenShown<T>(action);
            return;
        }
        action(window);
    });
}
