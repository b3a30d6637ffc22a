#pragma once

#include <QWidget>

class DashboardWindowState;
class HistoryActionMenuLayer;
class HistoryHeaderView;

// The copy of the history header that stays at the top of the home page once the statistics
// have folded away over a non-empty history, on the page's background so that the rows scroll
// away beneath it, with its own action menu (opening below its button). It lies over `host` (the
// home page's scroll area), across its full width, and shows and hides itself.
class PinnedHistoryHeaderView final : public QWidget
{
    Q_OBJECT

public:
    // `contentTopInset`: the page's top padding, left clear above the header.
    PinnedHistoryHeaderView(DashboardWindowState &state, QWidget &host, qreal contentTopInset);

    HistoryHeaderView *header() const { return m_header; }
    HistoryActionMenuLayer *menuLayer() const { return m_menuLayer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void place();
    int stackHeight() const;

    DashboardWindowState &m_state;
    QWidget &m_host;
    const int m_contentTopInset;
    HistoryHeaderView *m_header = nullptr;
    HistoryActionMenuLayer *m_menuLayer = nullptr;
};
