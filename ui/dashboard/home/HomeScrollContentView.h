#pragma once

#include "ui/dashboard/home/HomeHeroInputs.h"
#include "ui/dashboard/home/HomeStatRuns.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DashboardWindowState;
class HomeGreetingLine;
class HomePersonaButton;
class HomeStatRowView;
class QLabel;
class QVariantAnimation;
class ScrollMarkerOffsetReader;

// The home page's content: the greeting with the shortcut chip and the persona button, the
// statistics row with its disclaimer, and the history panel below. It reports how far it is
// scrolled and how tall it is to the window's home scroll state, and folds the statistics row
// away once the page is scrolled down far enough (back at the top it comes back).
class HomeScrollContentView final : public QWidget
{
    Q_OBJECT

public:
    using HistoryPanelFactory = std::function<QWidget *(QWidget *parent)>;

    struct Metrics
    {
        qreal statsCollapseDistance = 52;
        qreal leadingPadding = 24;
        qreal trailingPadding = 24;
        qreal topPadding = 40;
    };

    static constexpr int foldDurationMs = 200;

    HomeScrollContentView(DashboardWindowState &state, HistoryPanelFactory historyPanel, Metrics metrics,
                          homestatruns::TextMeasurer measure = homestatruns::systemMeasurer(), QWidget *parent = nullptr);

    void setHeroInputs(const HomeHeroInputs &inputs);

    // The greeting line, persona button and statistics row as they are shown.
    HomeGreetingLine *greetingLine() const { return m_greetingLine; }
    HomePersonaButton *personaButton() const { return m_personaButton; }
    HomeStatRowView *statRow() const { return m_statRow; }
    // The statistics row with its disclaimer; hidden once folded away.
    QWidget *statsBlock() const { return m_statsBlock; }
    QWidget *historyPanel() const { return m_historyPanel; }

    // One position reported by the top marker (0 at rest, negative once scrolled down).
    void handleScrollOffsetChange(qreal markerPosition);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showStatsCollapsed(bool collapsed);
    void refreshHero();

    DashboardWindowState &m_state;
    const Metrics m_metrics;
    HomeHeroInputs m_heroInputs;
    HomeGreetingLine *m_greetingLine;
    HomePersonaButton *m_personaButton;
    QWidget *m_statsBlock;
    HomeStatRowView *m_statRow;
    QLabel *m_disclaimer;
    QPointer<QWidget> m_historyPanel;
    QWidget *m_topMarker;
    ScrollMarkerOffsetReader *m_markerReader = nullptr;
    QVariantAnimation *m_foldAnimation;
};
