#include "ui/overlays/PersonaToastController.h"

#include "ui/overlays/OverlayPanel.h"
#include "ui/overlays/PersonaToastContent.h"
#include "ui/overlays/PersonaToastHostView.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr qreal minimumTextWidth = 120;
constexpr qreal maximumTextWidth = 220;
constexpr qreal horizontalPaddings = 48; // 16 + 8 on each side
constexpr qreal verticalPaddings = 32;   // 10 + 6 on each side
constexpr QSizeF minimumPanelSize(168, 48);
constexpr QSizeF maximumPanelSize(268, 88);
constexpr qreal capsuleGap = 12;
constexpr qreal bottomGap = 12;
constexpr qreal edgeInset = 8;

// The widest line and the height of `text` laid out at the widest text width. A word longer
// than a line is broken inside, as the pill draws it.
QSizeF wrappedSize(const QString &text)
{
    QTextLayout layout(text, PersonaToastController::toastFont());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal width = 0;
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(maximumTextWidth);
        width = std::max(width, line.naturalTextWidth());
        height += line.height();
    }
    layout.endLayout();
    return {width, height};
}

} // namespace

PersonaToastController::PersonaToastController(const OverlayScreens &screens, OverlayWindows &windows, TimerSource &timers)
    : m_timers(timers)
    , m_windows(windows)
    , m_screens(screens)
{
}

PersonaToastController::~PersonaToastController() = default;

const QFont &PersonaToastController::toastFont()
{
    static const QFont font = viewstyle::systemFont(13, QFont::DemiBold);
    return font;
}

qreal PersonaToastController::lineHeight()
{
    const QFontMetricsF metrics(toastFont());
    return std::ceil(std::max(metrics.ascent() + metrics.descent() + metrics.leading(), qreal(toastFont().pixelSize())));
}

QSizeF PersonaToastController::measureText(const QString &text)
{
    const qreal line = lineHeight();
    if (text.isEmpty())
        return {minimumTextWidth, line};
    const QSizeF bounds = wrappedSize(text);
    const qreal width = std::clamp(std::ceil(bounds.width()), minimumTextWidth, maximumTextWidth);
    const qreal height = std::max(line, std::min(2 * line, std::ceil(bounds.height())));
    return {width, height};
}

QSizeF PersonaToastController::panelSize(const QString &text)
{
    const QSizeF textSize = measureText(text);
    return {std::max(std::min(textSize.width() + horizontalPaddings, maximumPanelSize.width()), minimumPanelSize.width()),
            std::max(std::min(textSize.height() + verticalPaddings, maximumPanelSize.height()), minimumPanelSize.height())};
}

QPointF PersonaToastController::panelOrigin(qreal width, qreal height, const QRectF &visibleFrame,
                                            const std::optional<QRectF> &anchoringFrame)
{
    const qreal visibleTop = visibleFrame.y() + visibleFrame.height();
    qreal x = visibleFrame.center().x() - width * 0.5;
    qreal y = visibleFrame.y() + bottomGap;
    if (anchoringFrame) {
        x = anchoringFrame->center().x() - width * 0.5;
        y = std::max(anchoringFrame->y() + anchoringFrame->height() + capsuleGap, visibleFrame.y() + capsuleGap);
        y = std::min(y, visibleTop - height - capsuleGap);
    }
    x = std::max(x, visibleFrame.x() + edgeInset);
    x = std::min(x, visibleFrame.x() + visibleFrame.width() - width - edgeInset);
    return {x, y};
}

void PersonaToastController::show(const QString &text, const std::optional<QRectF> &anchoringFrame, double duration)
{
    m_hideTimer.reset();
    m_currentText = text;
    makePanelIfNeeded();
    m_anchoringFrame = anchoringFrame;
    m_hostView->setText(text);
    updatePanelFrame();
    m_panel->orderFront();
    if (duration > 0) {
        const auto delay = std::chrono::round<std::chrono::milliseconds>(std::chrono::duration<double>(duration));
        // The handle is the controller's own: destroying the controller cancels the hide.
        m_hideTimer = m_timers.singleShot(delay, [this] { hideNow(); });
    }
}

void PersonaToastController::makePanelIfNeeded()
{
    if (m_panel)
        return;
    auto *hostView = new PersonaToastHostView;
    m_panel = std::make_unique<OverlayPanel>(m_windows, m_screens, minimumPanelSize.toSize(), [this] {
        return PersonaToastContent::cardShape(m_panel ? m_panel->size().toSizeF() : minimumPanelSize);
    });
    m_panel->setContent(hostView);
    m_hostView = hostView;
}

void PersonaToastController::updatePanelFrame()
{
    const QSizeF size = panelSize(m_currentText);
    const std::optional<OverlayScreen> screen = placementScreen();
    // Without any screen the pill stays where it was.
    const QPointF origin = screen ? panelOrigin(size.width(), size.height(), screen->visibleFrame, m_anchoringFrame)
                                  : QPointF(m_panel->frameOnScreen().x(), m_panel->frameOnScreen().y());
    m_panel->setFrameOnScreen(QRectF(origin, size));
}

std::optional<OverlayScreen> PersonaToastController::placementScreen() const
{
    const QList<OverlayScreen> screens = m_screens.screens();
    if (m_anchoringFrame) {
        if (auto screen = screenContaining(screens, m_anchoringFrame->center()))
            return screen;
    }
    if (auto screen = screenContaining(screens, m_screens.mouseLocation()))
        return screen;
    if (auto screen = m_screens.screenOf(m_panel->frameOnScreen()))
        return screen;
    return m_screens.mainScreen();
}

void PersonaToastController::hideNow()
{
    m_hideTimer.reset();
    if (m_panel)
        m_panel->orderOut();
}
