#pragma once

#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

class HistoryActionMenuButton;
class HistoryBatchHeaderActionButton;
class ElidedTextLine;
class HistoryPanelState;

// The head of the history list: the label of the day section at the top and, at its end, the
// action menu's "…" button, or in batch mode the exit and delete buttons (delete only with a
// selection). Built twice: in the list, and as the copy that stays at the top of the home page
// while the list scrolls under it.
class HistoryHeaderView final : public QWidget
{
    Q_OBJECT

public:
    struct BatchActions
    {
        std::function<void()> onExit;
        std::function<void()> onDelete;
    };

    // `anchorEnabled`: whether the view that built this header places the menu at its button.
    HistoryHeaderView(HistoryPanelState &state, qreal topPadding, bool anchorEnabled, BatchActions batchActions,
                      QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const;
    void setBatchMode(bool batchMode, qsizetype selectedCount);
    void setAnchorEnabled(bool enabled) { m_anchorEnabled = enabled; }
    // The menu button's bounds in `space`, while the button is shown and its bounds are published.
    std::optional<QRectF> menuAnchor(const QWidget *space) const;

private:
    HistoryPanelState &m_state;
    bool m_anchorEnabled;
    ElidedTextLine *m_label = nullptr;
    HistoryActionMenuButton *m_menuButton = nullptr;
    QWidget *m_batchActions = nullptr;
    HistoryBatchHeaderActionButton *m_deleteButton = nullptr;
};
