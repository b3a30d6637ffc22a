#include "ui/overlays/HandsFreeToastController.h"

#include "ui/overlays/HandsFreeToastHostView.h"
#include "ui/overlays/HandsFreeToastPlacement.h"
#include "ui/overlays/OverlayPanel.h"
#include "ui/overlays/OverlayScreens.h"

#include "core/RodaLogger.h"
#include "platform/Pasteboard.h"

#include <QPointer>

#include <chrono>
#include <utility>

namespace {

using std::chrono::milliseconds;

// The card is measured again after these delays, once the layouts it set off have settled.
constexpr std::array<milliseconds, 3> settlingDelays{milliseconds(80), milliseconds(240), milliseconds(500)};

const RodaLogger &logger()
{
    static const RodaLogger instance(QStringLiteral("overlays.handsfree-toast"));
    return instance;
}

QString describe(QSizeF size)
{
    return QStringLiteral("{%1, %2}").arg(size.width()).arg(size.height());
}

QString describe(const QRectF &rect)
{
    return QStringLiteral("{{%1, %2}, %3}").arg(rect.x()).arg(rect.y()).arg(describe(rect.size()));
}

} // namespace

HandsFreeToastController::HandsFreeToastController(OverlayScreens &screens, OverlayWindows &windows, Pasteboard &pasteboard,
                                                   TimerSource &timers, AnchorFrameProvider anchorFrameProvider)
    : m_screens(screens)
    , m_windows(windows)
    , m_pasteboard(pasteboard)
    , m_timers(timers)
    , m_anchorFrameProvider(std::move(anchorFrameProvider))
{
}

HandsFreeToastController::~HandsFreeToastController() = default;

void HandsFreeToastController::show(HandsFreeToastStyle style, const QString &text, const QString &title,
                                    std::function<void()> onDismiss, double autoHideAfter)
{
    m_hideTimer.reset();
    ++m_cardNumber;
    m_dismissHandler = std::move(onDismiss);
    m_currentStyle = style;
    m_anchoringFrame = m_anchorFrameProvider ? m_anchorFrameProvider() : std::nullopt;
    makePanelIfNeeded();

    const QPointer<HandsFreeToastController> self(this);
    m_hostView->showCard(
        style, title, text,
        [self, text] {
            if (self)
                self->copyText(text);
        },
        [self] {
            if (self)
                self->dismissLater();
        });
    updatePanelFrame();
    m_panel->orderFront();
    scheduleSettlingLayouts();

    if (autoHideAfter > 0) {
        const auto delay = milliseconds(qRound64(autoHideAfter * 1000));
        m_hideTimer = m_timers.singleShot(delay, [this] { dismissLater(); });
    }
}

void HandsFreeToastController::dismiss(bool notifyHandler)
{
    m_hideTimer.reset();
    if (m_panel)
        m_panel->orderOut();
    // Taken out first, so that a handler that shows a new card keeps its own.
    const std::function<void()> handler = std::exchange(m_dismissHandler, nullptr);
    m_anchoringFrame.reset();
    if (notifyHandler && handler)
        handler();
}

void HandsFreeToastController::dismissLater()
{
    // A card shown in between (the next result) is not the one whose time ran out or whose
    // button was pressed: it stays.
    QMetaObject::invokeMethod(
        this,
        [this, card = m_cardNumber] {
            if (card == m_cardNumber)
                dismiss(true);
        },
        Qt::QueuedConnection);
}

void HandsFreeToastController::copyText(const QString &text)
{
    // A card whose text could not be copied stays, as it may hold the only copy of a result.
    if (!m_pasteboard.writeText(text)) {
        logger().error(QStringLiteral("the toast's text could not be put on the clipboard"));
        return;
    }
    dismissLater();
}

void HandsFreeToastController::handleScreenParametersChange()
{
    updateVisiblePanelFrame();
}

void HandsFreeToastController::handleActiveSpaceChange()
{
    updateVisiblePanelFrame();
}

void HandsFreeToastController::makePanelIfNeeded()
{
    if (m_panel)
        return;
    const QSizeF initial = HandsFreeToastPlacement::minimumSize(HandsFreeToastStyle::generic);
    m_panel = std::make_unique<OverlayPanel>(m_windows, m_screens, initial.toSize(),
                                             [this] { return m_hostView ? m_hostView->cardShape() : QPainterPath(); });
    m_hostView = new HandsFreeToastHostView;
    m_panel->setContent(m_hostView);
    startObservingScreenChanges();
}

void HandsFreeToastController::startObservingScreenChanges()
{
    ScreenLayout &layout = m_screens.layout();
    if (!m_screenObservation)
        m_screenObservation = layout.observeScreenChanges([this] { handleScreenParametersChange(); });
    if (!m_desktopObservation)
        m_desktopObservation = layout.observeDesktopSwitches([this] { handleActiveSpaceChange(); });
}

void HandsFreeToastController::scheduleSettlingLayouts()
{
    for (size_t i = 0; i < settlingDelays.size(); ++i)
        m_settlingTimers[i] = m_timers.singleShot(settlingDelays[i], [this] { updateVisiblePanelFrame(); });
}

void HandsFreeToastController::updateVisiblePanelFrame()
{
    if (m_panel && m_panel->isVisible())
        updatePanelFrame();
}

void HandsFreeToastController::updatePanelFrame()
{
    if (!m_panel || !m_hostView)
        return;
    const QSizeF fitting = m_hostView->sizeHint();
    const QSizeF size = HandsFreeToastPlacement::panelSize(m_currentStyle, fitting);
    const QRectF target(panelOrigin(size.width()), size);
    m_panel->setFrameOnScreen(target);
    m_panel->refreshCardShape();
    if (m_currentStyle == HandsFreeToastStyle::result)
        logResultSizes(fitting, size, target);
}

QPointF HandsFreeToastController::panelOrigin(qreal width) const
{
    const QList<OverlayScreen> screens = m_screens.screens();
    std::optional<OverlayScreen> screen;
    if (m_anchoringFrame)
        screen = screenContaining(screens, m_anchoringFrame->center());
    // A capsule frame on a display that is gone no longer marks a place: the card goes where the
    // capsule would appear on the screen chosen instead.
    const std::optional<QRectF> anchor = screen ? m_anchoringFrame : std::nullopt;
    if (!screen)
        screen = m_screens.screenContainingMouse();
    if (!screen && m_panel)
        screen = m_screens.screenOf(m_panel->frameOnScreen());
    if (!screen)
        screen = m_screens.mainScreen();
    if (!screen) {
        const QRectF current = m_panel ? m_panel->frameOnScreen() : QRectF();
        return {current.x(), current.y()};
    }
    return HandsFreeToastPlacement::panelOrigin(width, anchor, screen->frame, screen->visibleFrame);
}

void HandsFreeToastController::logResultSizes(QSizeF fitting, QSizeF size, const QRectF &target) const
{
    logger().debug(QStringLiteral("🔧 [DEBUG] HandsFreeResultToast sizes | rawFitting=%1 clamped=%2 targetFrame=%3 actualFrame=%4")
                       .arg(describe(fitting), describe(size), describe(target), describe(m_panel->frameOnScreen())));
}

#include "moc_HandsFreeToastController.cpp"
