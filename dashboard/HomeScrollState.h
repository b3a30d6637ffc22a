#pragma once

#include <QObject>

#include <optional>

// Where the home page stands while it scrolls: how far it is scrolled down, how tall its content
// and its visible area are, and whether the statistics row is folded away. The home page writes
// it; the pinned history header and the page's own scroll bar read it. Main thread only.
class HomeScrollState : public QObject
{
    Q_OBJECT

public:
    // A scroll step moves the stored offset only when it goes further than this.
    static constexpr qreal offsetTolerance = 0.5;
    // A folded statistics row comes back once the page is scrolled back up to here.
    static constexpr qreal unfoldOffset = 2;

    // What one reported position of the page's top marker changes.
    struct Step
    {
        std::optional<qreal> offsetFromTop;   // stored, and counted as scroll activity
        std::optional<bool> isStatsCollapsed; // the row folds (true) or comes back (false)
    };
    // The top marker's position below the top of the visible area (0 at rest, negative once
    // scrolled down) turned into the page's offset and the folding of its statistics row. The
    // row keeps its state between `unfoldOffset` and `collapseDistance`, so it does not flicker.
    static Step step(qreal markerPosition, qreal storedOffset, bool isStatsCollapsed, qreal collapseDistance);

    using QObject::QObject;

    qreal offsetFromTop() const { return m_offsetFromTop; }
    qreal contentHeight() const { return m_contentHeight; }
    qreal viewportHeight() const { return m_viewportHeight; }
    bool isStatsCollapsed() const { return m_isStatsCollapsed; }

    void setOffsetFromTop(qreal offset);
    void setContentHeight(qreal height);
    void setViewportHeight(qreal height);
    void setStatsCollapsed(bool collapsed);

Q_SIGNALS:
    // Any of the four values changed.
    void changed();
    void statsCollapsedChanged(bool collapsed);

private:
    void set(qreal &field, qreal value);

    qreal m_offsetFromTop = 0;
    qreal m_contentHeight = 0;
    qreal m_viewportHeight = 0;
    bool m_isStatsCollapsed = false;
};
