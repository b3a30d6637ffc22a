#pragma once

#include "dashboard/HomeStatCardModel.h"
#include "ui/dashboard/home/HomeStatRuns.h"

#include <QList>
#include <QWidget>

class HomeStatCard;

// The row of statistics cards: a quarter of the width less the gaps each, never narrower than
// minimumCardWidth, leading-aligned, 12 apart, 120 tall.
class HomeStatRowView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal spacing = 12;
    static constexpr qreal minimumCardWidth = 144;

    // The width of each card in a row `rowWidth` wide: four cards share it whatever their number.
    static qreal cardWidth(qreal rowWidth);

    explicit HomeStatRowView(const QList<HomeStatCardModel> &cards,
                             homestatruns::TextMeasurer measure = homestatruns::systemMeasurer(), QWidget *parent = nullptr);

    const QList<HomeStatCardModel> &cards() const { return m_cards; }
    // An equal list (all six fields of every card) changes nothing.
    void setCards(const QList<HomeStatCardModel> &cards);
    const QList<HomeStatCard *> &cardViews() const { return m_cardViews; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCards();

    const homestatruns::TextMeasurer m_measure;
    QList<HomeStatCardModel> m_cards;
    QList<HomeStatCard *> m_cardViews;
};
