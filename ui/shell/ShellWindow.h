#pragma once

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ScreenLayout;

// A top-level window of the application shell, driven from outside: the application delegate
// creates, places, shows and closes it and decides whether a close may go ahead. The window
// carries a fixed identifier (also its object name) by which callbacks tell the shell's windows
// apart, hosts one content widget filling it, and reports close requests and key-window changes
// through callbacks. It never moves or resizes itself except when asked to. Its title is empty:
// the window manager and the task bar show the application's name instead.
class ShellWindow : public QWidget
{
    Q_OBJECT

public:
    // Answers whether a close request may go ahead; a refusal leaves the window as it is.
    using ShouldClose = std::function<bool()>;

    ShellWindow(const QString &identifier, ScreenLayout &screens, QWidget *parent = nullptr);

    const QString &identifier() const { return m_identifier; }

    // Asked at every close request (the close button, the window manager, close()); without an
    // answer the close goes ahead.
    void setShouldClose(ShouldClose shouldClose) { m_shouldClose = std::move(shouldClose); }
    // Told once a close was allowed, before the window hides.
    void setWillClose(std::function<void()> willClose) { m_willClose = std::move(willClose); }
    // Told when the window becomes the active (key) window (true) or stops being it (false).
    void setKeyWindowChanged(std::function<void(bool isKey)> changed) { m_keyWindowChanged = std::move(changed); }
    // Drops the three callbacks: the window no longer asks or tells anybody. Safe from inside one
    // of them.
    void detachCallbacks();

    // Hosts `content` (the window takes it), replacing and deleting the previous content.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Whether the window has an entry in the task bar. Without one it is a utility window, which
    // task bars leave out; a visible window is shown again at its place after the change.
    void setShowsInTaskBar(bool shows);
    bool showsInTaskBar() const;

    // Moves the window so that its centre lies on the centre of the visible part of the screen
    // under the pointer, else of the primary screen; without any screen it stays where it is.
    // The size is kept.
    void centerOnActiveScreen();
    // Moves the window so that its centre lies on the centre of `area` (global coordinates), as far
    // as the visible part of its screen allows: the window, its frame included, stays within it
    // where it fits, and the frame's top-left corner does where it does not. The size is kept.
    void centerOn(const QRect &area);

    // Where a window of `size` has its top-left corner when its centre lies on the centre of `area`.
    static QPoint centeredOrigin(const QSize &size, const QRect &area);

    // The largest size the window can have within the visible part of the screen it lies on
    // (else the primary one), the window manager's frame around it taken off; none without any
    // screen.
    std::optional<QSize> roomOnScreen();
    // `size` made no larger than roomOnScreen(); as it is without any screen.
    QSize fittedToScreen(const QSize &size);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The visible part of the screen whose frame holds `point`, else of the primary screen; none
    // without any screen.
    std::optional<QRect> visibleFrameAt(const QPoint &point) const;
    // The frame the window manager draws, or will draw, around the window.
    QMargins frameMargins();

    const QString m_identifier;
    ScreenLayout &m_screens;
    QPointer<QWidget> m_content;
    ShouldClose m_shouldClose;
    std::function<void()> m_willClose;
    std::function<void(bool)> m_keyWindowChanged;
};
