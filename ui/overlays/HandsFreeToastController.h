#pragma once

#include "overlays/HandsFreeToastPresenting.h"
#include "platform/ScreenLayout.h"
#include "ui/widgets/TimerSource.h"

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class HandsFreeToastHostView;
class OverlayPanel;
class OverlayScreens;
class OverlayWindows;
class Pasteboard;

// Shows the hands-free toast: a floating card where the recording capsule is (or would appear)
// that hands a text to the user with a copy and a close button. It never takes the keyboard focus.
// The panel is made at the first show and kept; a visible card is placed again when the displays
// change or the user switches desktops. Main thread only.
class HandsFreeToastController
    : public QObject
    , public HandsFreeToastPresenting
{
    Q_OBJECT

public:
    // The capsule panel's frame while it is visible (overlay coordinates), asked at every show.
    using AnchorFrameProvider = std::function<std::optional<QRectF>()>;

    HandsFreeToastController(OverlayScreens &screens, OverlayWindows &windows, Pasteboard &pasteboard, TimerSource &timers,
                             AnchorFrameProvider anchorFrameProvider);
    ~HandsFreeToastController() override;

    // Shows or replaces the card; a pending automatic dismissal of the previous card is cancelled
    // and its `onDismiss` dropped unrun. `autoHideAfter` is in seconds.
    void show(HandsFreeToastStyle style, const QString &text, const QString &title, std::function<void()> onDismiss,
              double autoHideAfter) override;
    // Hides the card; with `notifyHandler` the stored `onDismiss` runs (once), otherwise it is dropped.
    void dismiss(bool notifyHandler) override;

    // Place a visible card again, against the anchor taken at its show.
    void handleScreenParametersChange();
    void handleActiveSpaceChange();

    // Absent until the first show.
    OverlayPanel *panel() const { return m_panel.get(); }
    HandsFreeToastHostView *hostView() const { return m_hostView; }

private:
    void makePanelIfNeeded();
    void startObservingScreenChanges();
    void scheduleSettlingLayouts();
    void updatePanelFrame();
    void updateVisiblePanelFrame();
    QPointF panelOrigin(qreal width) const;
    void copyText(const QString &text);
    // Dismisses the card on screen now with notification from the event loop, unless this
    // controller is gone or another card is shown by then.
    void dismissLater();
    void logResultSizes(QSizeF fitting, QSizeF size, const QRectF &target) const;

    OverlayScreens &m_screens;
    OverlayWindows &m_windows;
    Pasteboard &m_pasteboard;
    TimerSource &m_timers;
    std::unique_ptr<OverlayPanel> m_panel;
    HandsFreeToastHostView *m_hostView = nullptr; // owned by the panel
    std::unique_ptr<TimerSource::Timer> m_hideTimer;
    std::array<std::unique_ptr<TimerSource::Timer>, 3> m_settlingTimers;
    std::function<void()> m_dismissHandler;
    quint64 m_cardNumber = 0; // counts the shows
    HandsFreeToastStyle m_currentStyle = HandsFreeToastStyle::generic;
    AnchorFrameProvider m_anchorFrameProvider;
    std::optional<QRectF> m_anchoringFrame;
    std::unique_ptr<ScreenLayout::Observation> m_screenObservation;
    std::unique_ptr<ScreenLayout::Observation> m_desktopObservation;
};
