#pragma once

#include "ControlId.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// Drives windows in tests on the offscreen platform: controls by their number, modal windows answered from a
// timer while the code under test waits in exec().
namespace windowdriver {

inline QWidget* control(const QWidget* window, int id) {
    QWidget* found = windowkit::findControl(window, id);
    if (!found)
        qFatal("window %s has no control %d", qPrintable(window->objectName()), id);
    return found;
}

inline void click(const QWidget* window, int id) {
    auto* button = qobject_cast<QAbstractButton*>(control(window, id));
    if (!button)
        qFatal("control %d is not a button", id);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The text a control shows: a button's or label's text, a group frame's title, a box's current text.
inline QString text(const QWidget* window, int id) {
    QWidget* c = control(window, id);
    if (auto* button = qobject_cast<QAbstractButton*>(c))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(c))
        return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(c))
        return group->title();
    if (auto* box = qobject_cast<QComboBox*>(c))
        return box->currentText();
    return QString();
}

inline QComboBox* box(const QWidget* window, int id) {
    auto* found = qobject_cast<QComboBox*>(control(window, id));
    if (!found)
        qFatal("control %d is not a drop-down box", id);
    return found;
}

inline QStringList entries(const QWidget* window, int id) {
    QComboBox* b = box(window, id);
    QStringList list;
    for (int i = 0; i < b->count(); ++i)
        list << b->itemText(i);
    return list;
}

// Shows the window and waits until it is the active one, so keyboard focus works as on a desktop.
inline bool showActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Gives control `id` the keyboard focus, as the Tab key would. The window must be active (showActive).
inline QWidget* focus(const QWidget* window, int id) {
    QWidget* target = control(window, id);
    target->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != target)
        qFatal("control %d cannot take the keyboard focus", id);
    return target;
}

// Presses `key` on control `id` with the keyboard focus there.
inline void pressKey(const QWidget* window, int id, Qt::Key key) {
    QTest::keyClick(focus(window, id), key);
}

// Types `text` into a drop-down box key by key, as a user would.
inline void type(const QWidget* window, int id, const QString& text) {
    QComboBox* target = box(window, id);
    // One search for the whole text, however slowly the machine delivers the keys.
    QApplication::setKeyboardInputInterval(60000);
    for (const QChar c : text) {
        const bool plain = c.unicode() < 128 && c.isLetterOrNumber();
        QTest::sendKeyEvent(QTest::Click, target, plain ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
    }
}

// Calls `answer` with the next modal window that opens on top of `below` (nullptr: any), from the event loop
// that the code under test runs; gives up after five seconds.
inline void whenModalOpens(std::function<void(QWidget*)> answer, QWidget* below = nullptr) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool found = modal && modal != below;
        if (found || clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            if (found)
                answer(modal);
            else
                qWarning("no modal window opened");
        }
    });
    timer->start(10);
}

// Runs a test step inside a fresh current directory, restoring the old one afterwards.
class ScopedCurrentDir {
public:
    ScopedCurrentDir()
        : m_previous(QDir::currentPath()) {
        QDir::setCurrent(m_dir.path());
    }
    ~ScopedCurrentDir() { QDir::setCurrent(m_previous); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace windowdriver
