#pragma once

#include "overlays/CapsulePanelPresenting.h"
#include "ui/overlays/OverlayScreens.h"
#include "ui/widgets/TimerSource.h"

#include <QObject>

#include <memory>
#include <optional>

class OverlayPanel;
class OverlayWindows;
class RecordingViewModel;

// Owns the floating panel that shows the recording capsule. The panel is made on the first show,
// placed against the dock edge of the screen under the pointer, follows the pointer from screen to
// screen while it is shown (looking every 0.2 s), is re-placed at every change of the capsule's
// model, and hides itself 2 s after the capsule shows an error. It never takes the keyboard focus
// from the application being dictated into.
class FloatingPanelController final
    : public QObject
    , public CapsulePanelPresenting
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 240;
    static constexpr int panelHeight = 110;

    FloatingPanelController(RecordingViewModel &viewModel, OverlayScreens &screens, OverlayWindows &windows, TimerSource &timers);
    ~FloatingPanelController() override;

    void show() override;
    void hide(double delaySeconds) override;
    std::optional<QRectF> visibleFrame() const override;

    // The panel, once shown; null before.
    OverlayPanel *panel() const { return m_panel.get(); }

    // The seconds after which an error hides the capsule.
    const double errorAutoHideDelay = 2.0;

private:
    void bindViewModel();
    OverlayPanel &makePanelIfNeeded();
    void updatePanelFrame();
    QPointF panelOrigin(qreal width, qreal height) const;
    void startPointerFollowTimer();
    void stopPointerFollowTimer();
    void followPointer();
    std::optional<qint64> pointerScreenNumber() const;

    RecordingViewModel &m_viewModel;
    OverlayScreens &m_screens;
    OverlayWindows &m_windows;
    TimerSource &m_timers;
    std::unique_ptr<OverlayPanel> m_panel;
    std::unique_ptr<TimerSource::Timer> m_hideTask;
    std::unique_ptr<TimerSource::Timer> m_pointerFollowTimer;
    std::optional<qint64> m_lastPointerScreenNumber;
};
