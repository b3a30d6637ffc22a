#include "ui/dashboard/home/HomeScrollContentView.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/ScrollMarkerOffsetReader.h"
#include "ui/dashboard/home/HomeGreetingLine.h"
#include "ui/dashboard/home/HomePersonaButton.h"
#include "ui/dashboard/home/HomeStatRowView.h"
#include "ui/widgets/ViewStyle.h"

#include "dashboard/DashboardWindowState.h"

#include "core/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

QString text(const QString &key, AppLanguage language)
{
    return localizedStringIfPresent(key, language).value_or(key);
}

QColor disclaimerColor()
{
    QColor color = dashboardpalette::contentTertiaryText();
    color.setAlphaF(0.7f);
    return color;
}

} // namespace

HomeScrollContentView::HomeScrollContentView(DashboardWindowState &state, HistoryPanelFactory historyPanel, Metrics metrics,
                                             homestatruns::TextMeasurer measure, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_metrics(metrics)
    , m_greetingLine(new HomeGreetingLine(this))
    , m_personaButton(new HomePersonaButton(this))
    , m_statsBlock(new QWidget(this))
    , m_statRow(new HomeStatRowView(state.history.homeStatCardModels(), std::move(measure), m_statsBlock))
    , m_disclaimer(new QLabel(m_statsBlock))
    , m_topMarker(new QWidget(this))
    , m_foldAnimation(new QVariantAnimation(this))
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(int(metrics.leadingPadding), int(metrics.topPadding), int(metrics.trailingPadding), 20);
    page->setSpacing(32);

    auto *header = new QVBoxLayout;
    header->setSpacing(20);
    auto *hero = new QHBoxLayout;
    hero->setSpacing(8);
    hero->addWidget(m_greetingLine, 1);
    hero->addWidget(m_personaButton, 0);
    header->addLayout(hero);

    auto *stats = new QVBoxLayout(m_statsBlock);
    stats->setContentsMargins(0, 0, 0, 0);
    stats->setSpacing(0);
    stats->addWidget(m_statRow);
    m_disclaimer->setTextFormat(Qt::PlainText);
    m_disclaimer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_disclaimer->setFont(viewstyle::systemFont(12));
    viewstyle::setTextColor(*m_disclaimer, disclaimerColor());
    stats->addWidget(m_disclaimer);
    header->addWidget(m_statsBlock);
    page->addLayout(header);

    if (historyPanel)
        m_historyPanel = historyPanel(this);
    if (m_historyPanel)
        page->addWidget(m_historyPanel);
    page->addStretch(1);

    // The marker sits at the content's top and tells how far the page has scrolled.
    m_topMarker->setGeometry(0, 0, 1, 1);
    m_topMarker->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_foldAnimation->setDuration(foldDurationMs);
    m_foldAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_foldAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &height) { m_statsBlock->setMaximumHeight(height.toInt()); });
    connect(m_foldAnimation, &QVariantAnimation::finished, this, [this] {
        m_statsBlock->setVisible(!m_state.homeScroll.isStatsCollapsed());
        m_statsBlock->setMaximumHeight(QWIDGETSIZE_MAX);
    });

    connect(&state.history, &DashboardHistoryState::homeStatCardModelsChanged, this,
            [this] { m_statRow->setCards(m_state.history.homeStatCardModels()); });
    connect(&state.homeScroll, &HomeScrollState::statsCollapsedChanged, this, &HomeScrollContentView::showStatsCollapsed);
    connect(m_personaButton, &QAbstractButton::clicked, this,
            [this] { m_state.navigation.selectSidebarRoute(SidebarRoute::style); });
    m_statsBlock->setVisible(!state.homeScroll.isStatsCollapsed());
    refreshHero();
}

void HomeScrollContentView::setHeroInputs(const HomeHeroInputs &inputs)
{
    m_heroInputs = inputs;
    refreshHero();
}

void HomeScrollContentView::refreshHero()
{
    const HomeHeroInputs &inputs = m_heroInputs;
    const AppLanguage language = inputs.language;
    m_greetingLine->setTexts(
        {text(QStringLiteral("Hi！"), language),
         homegreeting::greetingName(inputs.authState)
             .value_or(text(QStringLiteral("roda_dashboard_home_default_name"), language)),
         text(homegreeting::wordingKey(inputs.hotkeys), language), homegreeting::hotkeyDisplay(inputs.hotkeys),
         text(QStringLiteral("roda_dashboard_home_hotkey_suffix"), language), homegreeting::greetingFontSize(language)});
    m_personaButton->setTexts(text(QStringLiteral("roda_dashboard_home_current_persona"), language),
                              homegreeting::currentPersona(inputs.personas, inputs.activePersonaID).name,
                              homegreeting::personaNameMaxWidth(language));
    m_disclaimer->setText(text(QStringLiteral("roda_dashboard_ai_generated_disclaimer"), language));
}

void HomeScrollContentView::handleScrollOffsetChange(qreal markerPosition)
{
    HomeScrollState &scroll = m_state.homeScroll;
    const HomeScrollState::Step step = HomeScrollState::step(markerPosition, scroll.offsetFromTop(), scroll.isStatsCollapsed(),
                                                             m_metrics.statsCollapseDistance);
    if (step.offsetFromTop) {
        scroll.setOffsetFromTop(*step.offsetFromTop);
        m_state.scrollActivity.noteScrollActivity();
    }
    if (step.isStatsCollapsed)
        scroll.setStatsCollapsed(*step.isStatsCollapsed);
}

void HomeScrollContentView::showStatsCollapsed(bool collapsed)
{
    const int shown = m_statsBlock->sizeHint().height();
    const int from = m_foldAnimation->state() == QAbstractAnimation::Running ? m_foldAnimation->currentValue().toInt()
                                                                             : (collapsed ? shown : 0);
    m_foldAnimation->stop();
    m_statsBlock->setMaximumHeight(from);
    m_statsBlock->setVisible(true);
    m_foldAnimation->setStartValue(from);
    m_foldAnimation->setEndValue(collapsed ? 0 : shown);
    m_foldAnimation->start();
}

void HomeScrollContentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_state.homeScroll.setContentHeight(height());
}

void HomeScrollContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Followed from the first showing, when the page sits in its scroll area.
    if (!m_markerReader)
        m_markerReader = new ScrollMarkerOffsetReader(*m_topMarker,
                                                      [this](qreal position) { handleScrollOffsetChange(position); });
}

#include "moc_HomeScrollContentView.cpp"
