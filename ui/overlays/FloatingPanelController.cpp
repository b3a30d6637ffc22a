#include "ui/overlays/FloatingPanelController.h"

#include "overlays/RecordingViewModel.h"
#include "ui/overlays/FloatingPanelPlacement.h"
#include "ui/overlays/OverlayPanel.h"
#include "ui/overlays/RecordingStatusView.h"

#include <QPointer>

namespace {

constexpr std::chrono::milliseconds pointerFollowInterval{200};

std::chrono::milliseconds toMilliseconds(double seconds)
{
    return std::chrono::milliseconds(qRound64(seconds * 1000));
}

} // namespace

FloatingPanelController::FloatingPanelController(RecordingViewModel &viewModel, OverlayScreens &screens, OverlayWindows &windows,
                                                 TimerSource &timers)
    : m_viewModel(viewModel)
    , m_screens(screens)
    , m_windows(windows)
    , m_timers(timers)
{
    bindViewModel();
}

FloatingPanelController::~FloatingPanelController() = default;

void FloatingPanelController::bindViewModel()
{
    // Queued, as the model's writer may be in the middle of several writes: the panel is placed
    // once the event loop comes back, and never after this controller is gone.
    connect(&m_viewModel, &RecordingViewModel::meetingOverlayChanged, this, &FloatingPanelController::updatePanelFrame,
            Qt::QueuedConnection);
    connect(&m_viewModel, &RecordingViewModel::objectWillChange, this, &FloatingPanelController::updatePanelFrame,
            Qt::QueuedConnection);
    connect(
        &m_viewModel, &RecordingViewModel::statusChanged, this,
        [this](const RecordingStatus &status) {
            if (status.isError())
                hide(errorAutoHideDelay);
        },
        Qt::QueuedConnection);
}

OverlayPanel &FloatingPanelController::makePanelIfNeeded()
{
    if (!m_panel) {
        auto *view = new RecordingStatusView(m_viewModel);
        const QPointer<RecordingStatusView> capsule(view);
        const auto capsuleShape = [capsule] { return capsule ? capsule->capsuleShape() : QPainterPath(); };
        m_panel = std::make_unique<OverlayPanel>(m_windows, m_screens, QSize(panelWidth, panelHeight), capsuleShape);
        m_panel->setFixedSize(panelWidth, panelHeight);
        m_panel->setContent(view);
    }
    return *m_panel;
}

void FloatingPanelController::show()
{
    m_hideTask.reset();
    OverlayPanel &panel = makePanelIfNeeded();
    updatePanelFrame();
    panel.orderFront();
    // The capsule has its place in the panel once the panel is laid out for showing.
    panel.refreshCardShape();
    m_lastPointerScreenNumber = pointerScreenNumber();
    startPointerFollowTimer();
}

void FloatingPanelController::hide(double delaySeconds)
{
    m_hideTask.reset();
    if (!m_panel)
        return;
    if (delaySeconds <= 0) {
        stopPointerFollowTimer();
        m_panel->orderOut();
        return;
    }
    // The handle is this controller's: destroying the controller cancels the hide.
    m_hideTask = m_timers.singleShot(toMilliseconds(delaySeconds), [this] {
        stopPointerFollowTimer();
        m_panel->orderOut();
    });
}

std::optional<QRectF> FloatingPanelController::visibleFrame() const
{
    if (!m_panel || !m_panel->isVisible())
        return std::nullopt;
    return m_panel->frameOnScreen();
}

void FloatingPanelController::updatePanelFrame()
{
    if (!m_panel)
        return;
    m_panel->setFrameOnScreen(QRectF(panelOrigin(panelWidth, panelHeight), QSizeF(panelWidth, panelHeight)));
}

QPointF FloatingPanelController::panelOrigin(qreal width, qreal height) const
{
    std::optional<OverlayScreen> screen = m_screens.screenContainingMouse();
    if (!screen)
        screen = m_screens.screenOf(m_panel->frameOnScreen());
    if (!screen)
        screen = m_screens.mainScreen();
    if (!screen) {
        const QRectF current = m_panel->frameOnScreen();
        return {current.x(), current.y()};
    }
    return FloatingPanelPlacement::panelOrigin(*screen, width, height);
}

void FloatingPanelController::startPointerFollowTimer()
{
    if (!m_pointerFollowTimer)
        m_pointerFollowTimer = m_timers.repeating(pointerFollowInterval, [this] { followPointer(); });
}

void FloatingPanelController::stopPointerFollowTimer()
{
    m_pointerFollowTimer.reset();
    m_lastPointerScreenNumber.reset();
}

void FloatingPanelController::followPointer()
{
    if (!m_panel || !m_panel->isVisible())
        return;
    const std::optional<qint64> number = pointerScreenNumber();
    if (number == m_lastPointerScreenNumber)
        return;
    m_lastPointerScreenNumber = number;
    updatePanelFrame();
}

std::optional<qint64> FloatingPanelController::pointerScreenNumber() const
{
    const std::optional<OverlayScreen> screen = m_screens.screenContainingMouse();
    return screen ? screen->number : std::nullopt;
}

#include "moc_FloatingPanelController.cpp"
