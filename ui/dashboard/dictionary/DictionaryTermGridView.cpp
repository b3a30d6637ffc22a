#include "ui/dashboard/dictionary/DictionaryTermGridView.h"

#include "ui/dashboard/dictionary/DictionaryTermCardView.h"
#include "ui/widgets/DiscardWidget.h"

#include <QAbstractScrollArea>
#include <QMultiHash>
#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int rowPitch = DictionaryTermCardView::cardHeight + DictionaryTermGridView::rowSpacing;

// Rounds towards minus infinity, so that rows above the grid count as negative.
int floorDivided(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

} // namespace

DictionaryTermGridView::DictionaryTermGridView(HotkeyTooltipState &tooltips,
                                               std::function<void(const DictionaryWordItem &)> onEditItem,
                                               std::function<void(const DictionaryWordItem &)> onDeleteItem, QWidget *parent)
    : QWidget(parent)
    , m_tooltips(tooltips)
    , m_onEditItem(std::move(onEditItem))
    , m_onDeleteItem(std::move(onDeleteItem))
{
    setFixedHeight(0);
}

void DictionaryTermGridView::setItems(const QList<DictionaryWordItem> &items)
{
    if (items == m_items)
        return;
    QMultiHash<QString, DictionaryTermCardView *> built;
    for (DictionaryTermCardView *card : std::as_const(m_cards)) {
        if (card)
            built.insert(card->item().id, card);
    }
    QList<DictionaryTermCardView *> cards(items.size(), nullptr);
    for (qsizetype index = 0; index < items.size(); ++index) {
        const DictionaryWordItem &item = items.at(index);
        for (auto it = built.find(item.id); it != built.end() && it.key() == item.id; ++it) {
            if ((*it)->item() == item) {
                cards[index] = *it;
                built.erase(it);
                break;
            }
        }
    }
    for (DictionaryTermCardView *card : std::as_const(built))
        discardWidget(card);
    m_items = items;
    m_cards = cards;
    const int rows = rowCount();
    setFixedHeight(rows == 0 ? 0 : topSpacing + rows * rowPitch - rowSpacing);
    placeCards();
    buildCardsNearView();
}

QList<DictionaryTermCardView *> DictionaryTermGridView::cards() const
{
    QList<DictionaryTermCardView *> built;
    for (DictionaryTermCardView *card : m_cards) {
        if (card)
            built.append(card);
    }
    return built;
}

void DictionaryTermGridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        placeCards();
    buildCardsNearView();
}

void DictionaryTermGridView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    buildCardsNearView();
}

void DictionaryTermGridView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_scrollArea.attach();
    buildCardsNearView();
}

int DictionaryTermGridView::rowCount() const
{
    return int((m_items.size() + columnCount - 1) / columnCount);
}

QRect DictionaryTermGridView::cardGeometry(int index) const
{
    // The columns share the width left between the gaps; each edge is rounded to the nearest pixel.
    const int column = index % columnCount;
    const double share = std::max(0, width() - (columnCount - 1) * columnSpacing) / double(columnCount);
    const int left = column * columnSpacing + qRound(share * column);
    const int right = column * columnSpacing + qRound(share * (column + 1));
    return {left, topSpacing + index / columnCount * rowPitch, right - left, DictionaryTermCardView::cardHeight};
}

std::pair<int, int> DictionaryTermGridView::rowsNearView() const
{
    const QWidget *view = m_scrollArea.area() ? m_scrollArea.area()->viewport() : window();
    const int viewTop = mapFrom(view, QPoint(0, 0)).y();
    const int nearTop = viewTop - view->height() / 2;
    const int nearBottom = viewTop + view->height() * 3 / 2;
    const int first = std::max(0, floorDivided(nearTop - topSpacing, rowPitch));
    const int last = std::min(rowCount() - 1, floorDivided(nearBottom - topSpacing, rowPitch));
    return {first, last};
}

void DictionaryTermGridView::buildCardsNearView()
{
    if (!isVisible())
        return;
    const auto [firstRow, lastRow] = rowsNearView();
    const int end = std::min(int(m_items.size()), (lastRow + 1) * columnCount);
    for (int index = firstRow * columnCount; index < end; ++index) {
        if (m_cards.at(index))
            continue;
        DictionaryTermCardView *card = makeCard(m_items.at(index));
        card->setGeometry(cardGeometry(index));
        card->show();
        m_cards[index] = card;
    }
}

DictionaryTermCardView *DictionaryTermGridView::makeCard(const DictionaryWordItem &item)
{
    return new DictionaryTermCardView(
        item, m_tooltips, [this, item] { m_onEditItem(item); }, [this, item] { m_onDeleteItem(item); }, this);
}

void DictionaryTermGridView::placeCards()
{
    for (int index = 0; index < m_cards.size(); ++index) {
        if (DictionaryTermCardView *card = m_cards.at(index))
            card->setGeometry(cardGeometry(index));
    }
}

#include "moc_DictionaryTermGridView.cpp"
