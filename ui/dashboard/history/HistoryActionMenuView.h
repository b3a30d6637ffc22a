#pragma once

#include <QWidget>

#include <functional>
#include <optional>

// The history header's small menu: clear the whole history, or pick records to delete. The row
// under the pointer is highlighted; moving straight from one row to the other highlights only
// the newer one.
class HistoryActionMenuView final : public QWidget
{
    Q_OBJECT

public:
    enum class Action {
        clearHistory,
        batchDelete,
    };

    HistoryActionMenuView(std::function<void()> onClearHistory, std::function<void()> onBatchDelete, QWidget *parent = nullptr);

    const std::optional<Action> &hoveredAction() const { return m_hoveredAction; }
    // Pointer over a row, or off it.
    void setRowHovered(Action action, bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Action> m_hoveredAction;
};
