#include "ui/dashboard/SidebarNavButton.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// Hover follows the pointer quickly; the active entry changes with the page.
const DashboardAnimation hoverChange = DashboardAnimation::easeInOut(std::chrono::milliseconds(120));
const DashboardAnimation activeChange = DashboardAnimation::easeInOut(std::chrono::milliseconds(200));

QColor mix(const QColor &from, const QColor &to, double progress)
{
    const auto channel = [progress](float a, float b) { return a + (b - a) * float(progress); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

QFont titleFont(const SidebarNavButton::Metrics &metrics)
{
    QFont font = viewstyle::systemFont(metrics.fontSize, metrics.fontWeight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, metrics.kerning);
    return font;
}

} // namespace

void paintSidebarIcon(QPainter &painter, const QString &assetName, const QString &fallbackSystemName, const QRectF &box,
                      const QColor &tint)
{
    qreal offset = 0;
    if (assetName == QLatin1String("sidebar_icon_dictionary"))
        offset = 0.025 * box.height();
    else if (assetName == QLatin1String("sidebar_icon_persona"))
        offset = -0.0125 * box.height();
    const QRectF shifted = box.translated(0, offset);
    if (const std::optional<QImage> image = localizedNSImage(assetName)) {
        const QSizeF fitted = QSizeF(image->size()).scaled(shifted.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(shifted.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), *image);
        return;
    }
    SymbolImage::paint(painter, fallbackSystemName, shifted, tint);
}

SidebarNavButton::Metrics SidebarNavButton::metrics(Style style)
{
    if (style == Style::primary)
        return {36, 10, 14, 20, 10, 14, QFont::Medium, dashboardpalette::sidebarNavPrimaryText(), -0.14};
    return {34, 12, 14, 20, 8, 14, QFont::DemiBold, dashboardpalette::sidebarNavSecondaryText(), 0};
}

SidebarNavButton::SidebarNavButton(SidebarRoute route, Style style, QWidget *parent)
    : QAbstractButton(parent)
    , m_route(route)
    , m_style(style)
{
    setFixedHeight(int(metrics(style).rowHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    relabel();
    m_fill = wantedFill();
    m_fillAnimation = new DashboardAnimationRunner(this);
    connect(m_fillAnimation, &DashboardAnimationRunner::progressed, this, [this](double progress) {
        m_fill = mix(m_fillFrom, wantedFill(), progress);
        update();
    });
}

void SidebarNavButton::relabel()
{
    setAccessibleName(sidebarroute::title(m_route));
    update();
}

QColor SidebarNavButton::wantedFill() const
{
    if (m_isActive)
        return dashboardpalette::sidebarNavActiveBackground();
    QColor hover = dashboardpalette::sidebarNavHoverBackground();
    if (!m_isHovering)
        hover.setAlphaF(0);
    return hover;
}

void SidebarNavButton::refreshFill(const DashboardAnimation &animation)
{
    m_fillAnimation->stop();
    if (!isVisible()) {
        m_fill = wantedFill();
        update();
        return;
    }
    m_fillFrom = m_fill;
    m_fillAnimation->run(animation);
}

void SidebarNavButton::setActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    refreshFill(activeChange);
}

void SidebarNavButton::setTrailingText(const std::optional<QString> &text)
{
    m_trailingText = text;
    update();
}

QSize SidebarNavButton::sizeHint() const
{
    return {180, int(metrics(m_style).rowHeight)};
}

void SidebarNavButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_isHovering = true;
    refreshFill(hoverChange);
}

void SidebarNavButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_isHovering = false;
    refreshFill(hoverChange);
}

void SidebarNavButton::paintEvent(QPaintEvent *)
{
    const Metrics metrics = SidebarNavButton::metrics(m_style);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_fill.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), metrics.cornerRadius, metrics.cornerRadius);
        painter.fillPath(shape, m_fill);
    }
    qreal x = metrics.horizontalPadding;
    const qreal top = (height() - metrics.iconSize) / 2;
    paintSidebarIcon(painter, sidebarroute::iconAssetName(m_route), sidebarroute::fallbackSystemName(m_route),
                     QRectF(x, top, metrics.iconSize, metrics.iconSize), metrics.textColor);
    x += metrics.iconSize + metrics.iconTextSpacing;

    const QFont font = titleFont(metrics);
    const QFontMetricsF fontMetrics(font);
    const qreal baseline = (height() - fontMetrics.height()) / 2 + fontMetrics.ascent();
    const qreal available = width() - metrics.horizontalPadding - x;
    const QString title = fontMetrics.elidedText(sidebarroute::title(m_route), Qt::ElideRight, available);
    painter.setPen(metrics.textColor);
    painter.setFont(font);
    painter.drawText(QPointF(x, baseline), title);
    if (m_trailingText) {
        const QFont trailingFont = viewstyle::systemFont(metrics.fontSize, QFont::Normal);
        painter.setFont(trailingFont);
        painter.drawText(QPointF(x + fontMetrics.horizontalAdvance(title) + metrics.iconTextSpacing, baseline), *m_trailingText);
    }
}

#include "moc_SidebarNavButton.cpp"
