#include "ui/dashboard/SidebarView.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/SidebarNavButton.h"

#include "dashboard/DashboardLayout.h"
#include "dashboard/DashboardNavigation.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The localised logo, fitted into the header's height at its leading edge.
class SidebarBrandHeaderView final : public QWidget
{
public:
    explicit SidebarBrandHeaderView(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QImage logo = localizedImage(QStringLiteral("sidebar_logo"));
        if (logo.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF fitted = QSizeF(logo.size()).scaled(QSizeF(width() - 4, height()), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(4, (height() - fitted.height()) / 2), fitted), logo);
    }
};

} // namespace

SidebarView::SidebarView(DashboardNavigation &navigation, PointsText pointsText, QWidget *parent)
    : QWidget(parent)
    , m_navigation(navigation)
    , m_pointsText(std::move(pointsText))
{
    setFixedWidth(width);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, int(dashboardlayout::sidebarBrandTopPadding), 14, 20);
    column->setSpacing(0);
    m_brand = new SidebarBrandHeaderView(this);
    column->addWidget(m_brand);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The column's own grey shows through the list.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *pages = new QWidget;
    auto *pageList = new QVBoxLayout(pages);
    pageList->setContentsMargins(0, 25, 0, 0);
    pageList->setSpacing(6);
    for (SidebarRoute route : sidebarroute::primaryRoutes()) {
        auto *entry = new SidebarNavButton(route, SidebarNavButton::Style::primary, pages);
        connect(entry, &QAbstractButton::clicked, this, [this, route] { m_navigation.selectSidebarRoute(route); });
        pageList->addWidget(entry);
        m_primary.append(entry);
    }
    pageList->addStretch();
    scroll->setWidget(pages);
    column->addWidget(scroll, 1);

    auto *overlays = new QVBoxLayout;
    overlays->setSpacing(2);
    for (SidebarRoute route : {SidebarRoute::settings, SidebarRoute::points, SidebarRoute::help}) {
        auto *entry = new SidebarNavButton(route, SidebarNavButton::Style::secondary, this);
        connect(entry, &QAbstractButton::clicked, this, [this, route] { m_navigation.handleSecondaryRouteSelection(route); });
        overlays->addWidget(entry);
        m_secondary.append(entry);
    }
    column->addLayout(overlays);

    connect(&m_navigation, &DashboardNavigation::changed, this, &SidebarView::refreshActive);
    // The language is announced before it changes: the titles and the logo are taken once it has.
    connect(
        &LocalizationManager::shared(), &LocalizationManager::languageChanged, this,
        [this] {
            for (SidebarNavButton *entry : m_primary + m_secondary)
                entry->relabel();
            m_brand->update();
        },
        Qt::QueuedConnection);
    refreshActive();
    refreshPoints();
}

void SidebarView::refreshPoints()
{
    const std::optional<QString> points = m_pointsText ? m_pointsText() : std::nullopt;
    SidebarNavButton *entry = m_secondary.at(1);
    entry->setTrailingText(points);
    entry->setVisible(points.has_value());
}

QList<SidebarNavButton *> SidebarView::entries() const
{
    QList<SidebarNavButton *> shown = m_primary;
    for (SidebarNavButton *entry : m_secondary) {
        if (!entry->isHidden())
            shown.append(entry);
    }
    return shown;
}

void SidebarView::refreshActive()
{
    for (SidebarNavButton *entry : std::as_const(m_primary))
        entry->setActive(entry->route() == m_navigation.activeRoute());
    m_secondary.at(0)->setActive(m_navigation.showSettings());
    m_secondary.at(1)->setActive(m_navigation.isShowingLedgerSheet());
    m_secondary.at(2)->setActive(m_navigation.isPresentingHelp());
}

void SidebarView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), dashboardpalette::sidebarBackground());
}

#include "moc_SidebarView.cpp"
