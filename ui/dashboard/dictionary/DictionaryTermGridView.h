#pragma once

#include "ui/widgets/EnclosingScrollArea.h"

#include "dashboard/DictionaryWordItem.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <utility>

class DictionaryTermCardView;
class HotkeyTooltipState;

// The saved words as cards in three columns, 16 apart in height, 24 below the top. It is as high
// as all its rows, but a card is built only when its row comes into the enclosing scroll area's
// view or within half a view's height of it; built cards stay. A new list keeps the cards of the
// items it still holds, moved to their new places.
class DictionaryTermGridView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnCount = 3;
    static constexpr int columnSpacing = 13;
    static constexpr int rowSpacing = 16;
    static constexpr int topSpacing = 24;

    // `tooltips` outlives the grid.
    DictionaryTermGridView(HotkeyTooltipState &tooltips, std::function<void(const DictionaryWordItem &)> onEditItem,
                           std::function<void(const DictionaryWordItem &)> onDeleteItem, QWidget *parent = nullptr);

    void setItems(const QList<DictionaryWordItem> &items);
    // The cards built so far, in the order of their items.
    QList<DictionaryTermCardView *> cards() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int rowCount() const;
    QRect cardGeometry(int index) const;
    // The first and the last row near the view; the first is past the last when none is.
    std::pair<int, int> rowsNearView() const;
    void buildCardsNearView();
    DictionaryTermCardView *makeCard(const DictionaryWordItem &item);
    void placeCards();

    HotkeyTooltipState &m_tooltips;
    std::function<void(const DictionaryWordItem &)> m_onEditItem;
    std::function<void(const DictionaryWordItem &)> m_onDeleteItem;
    QList<DictionaryWordItem> m_items;
    // One entry per item: its card, or null while the item has not come near the view.
    QList<DictionaryTermCardView *> m_cards;
    // Rows come near the view as it scrolls.
    EnclosingScrollArea m_scrollArea{*this, [this] { buildCardsNearView(); }};
};
