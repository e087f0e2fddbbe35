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
#include <memory>
#include <optional>
#include <source_location>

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

// Answers the next modal window that opens on top of `below` (nullptr: any) with `answer`, from the event
// loop that the code under test runs. The test expects that window: keep the returned ModalAnswer while the
// code under test runs; when it goes out of scope and no modal window opened within five seconds, the test
// fails at the line that called whenModalOpens. answered() asks earlier. Going out of scope also stops the
// watch, so an answer never reaches a window of a later test. A window that opens only after an answer has
// returned (the progress after a question) is expected from inside that answer into a
// std::optional<ModalAnswer> declared outside it; so is a window that opens only in some rows.
class [[nodiscard]] ModalAnswer {
public:
    ModalAnswer(std::function<void(QWidget*)> answer, QWidget* below, std::source_location caller)
        : m_state(std::make_unique<State>()) {
        m_state->caller = caller;
        m_state->clock.start();
        State* state = m_state.get();
        QObject::connect(&state->timer, &QTimer::timeout, [state, answer = std::move(answer), below] {
            QWidget* modal = QApplication::activeModalWidget();
            const bool found = modal && modal != below;
            if (!found && state->clock.elapsed() <= timeoutMs)
                return;
            state->timer.stop();
            state->opened = found;
            if (found)
                answer(modal); // may open the next window and wait in its event loop
        });
        state->timer.start(10);
    }
    ModalAnswer(ModalAnswer&&) = default;
    ModalAnswer& operator=(ModalAnswer&&) = default;

    ~ModalAnswer() {
        if (!m_state || QTest::currentTestFailed())
            return;
        if (!answered())
            QTest::qFail("no modal window opened", m_state->caller.file_name(), int(m_state->caller.line()));
    }

    // True once the modal window opened and was handed to the answer; waits for it until five seconds after
    // whenModalOpens.
    bool answered() const {
        const qint64 left = timeoutMs - m_state->clock.elapsed();
        if (m_state->opened || left <= 0)
            return m_state->opened;
        return QTest::qWaitFor([this] { return m_state->opened; }, int(left) + 20);
    }

private:
    static constexpr qint64 timeoutMs = 5000;
    struct State {
        QTimer timer;
        QElapsedTimer clock;
        bool opened = false;
        std::source_location caller;
    };
    std::unique_ptr<State> m_state;
};

[[nodiscard]] inline ModalAnswer
whenModalOpens(std::function<void(QWidget*)> answer, QWidget* below = nullptr,
               std::source_location caller = std::source_location::current()) {
    return ModalAnswer(std::move(answer), below, caller);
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
