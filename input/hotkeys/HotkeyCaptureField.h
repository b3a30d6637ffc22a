#pragma once

#include "core/HotkeyDescriptor.h"
#include "input/hotkeys/HotkeyCaptureCoordinator.h"

#include <QWidget>

#include <memory>

class GlobalKeyboard;
class KeyEventSubscription;

// The field in which the user records a new shortcut. While `isActive` is on it takes the
// keyboard focus, watches every key event (its own, and the session's through a listen-only
// subscription, so that keys the desktop would otherwise take still arrive) and reports the
// recorded shortcut, or why there is none, through one of its signals. captured(),
// invalidCombination(), tooManyKeys() and cancelled() end the recording (`isActive` turns off
// right after the signal); reservedShortcut() leaves it running so the user can try again.
// Escape and a click outside the field cancel. While idle it shows `shortcut` as key caps.
class HotkeyCaptureField final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY isActiveChanged)

public:
    // `keyboard` outlives the field.
    explicit HotkeyCaptureField(GlobalKeyboard &keyboard, QWidget *parent = nullptr);
    ~HotkeyCaptureField() override;

    bool isActive() const { return m_isActive; }
    void setActive(bool active);

    // Whether the Fn key alone may be recorded.
    bool allowsFnOnly() const { return m_allowsFnOnly; }
    void setAllowsFnOnly(bool allowed) { m_allowsFnOnly = allowed; }

    // The shortcut shown while the field is not recording.
    const HotkeyDescriptor &shortcut() const { return m_shortcut; }
    void setShortcut(const HotkeyDescriptor &shortcut);

    QSize sizeHint() const override;

Q_SIGNALS:
    void isActiveChanged(bool active);
    void captured(const HotkeyDescriptor &shortcut);
    void invalidCombination();
    void tooManyKeys();
    void reservedShortcut(const HotkeyDescriptor &shortcut);
    void cancelled();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void startWatching();
    void stopWatching();
    void handle(const KeyEvent &event);
    void report(const HotkeyCaptureOutcome &outcome);
    // The key caps drawn now, or empty when a text stands in their place.
    QStringList shownKeys() const;
    QString shownText() const;

    GlobalKeyboard &m_keyboard;
    HotkeyCaptureCoordinator m_coordinator;
    std::unique_ptr<KeyEventSubscription> m_sessionKeys;
    bool m_isActive = false;
    bool m_allowsFnOnly = false;
    bool m_watchesClicks = false;
    HotkeyDescriptor m_shortcut = HotkeyDescriptor::disabled();
};
