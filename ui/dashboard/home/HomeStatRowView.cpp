#include "ui/dashboard/home/HomeStatRowView.h"

#include "ui/dashboard/home/HomeStatCard.h"

#include <algorithm>
#include <cmath>
#include <utility>

qreal HomeStatRowView::cardWidth(qreal rowWidth)
{
    return std::max((rowWidth - 3 * spacing) * 0.25, minimumCardWidth);
}

HomeStatRowView::HomeStatRowView(const QList<HomeStatCardModel> &cards, homestatruns::TextMeasurer measure, QWidget *parent)
    : QWidget(parent)
    , m_measure(std::move(measure))
{
    setFixedHeight(HomeStatCard::cardHeight);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setCards(cards);
}

void HomeStatRowView::setCards(const QList<HomeStatCardModel> &cards)
{
    if (cards == m_cards && !m_cardViews.isEmpty())
        return;
    m_cards = cards;
    // A card keeps its view while its id stays in its place, so a value that changes there is
    // laid out anew in the same view.
    QList<HomeStatCard *> views;
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        HomeStatCard *view = i < m_cardViews.size() && m_cardViews.at(i)->card().id == m_cards.at(i).id
            ? std::exchange(m_cardViews[i], nullptr)
            : new HomeStatCard(m_cards.at(i), m_measure, this);
        view->setCard(m_cards.at(i));
        view->show();
        views.append(view);
    }
    qDeleteAll(m_cardViews);
    m_cardViews = views;
    placeCards();
}

void HomeStatRowView::resizeEvent(QResizeEvent *)
{
    placeCards();
}

void HomeStatRowView::placeCards()
{
    const qreal width = cardWidth(this->width());
    for (qsizetype i = 0; i < m_cardViews.size(); ++i) {
        const qreal x = i * (width + spacing);
        m_cardViews.at(i)->setGeometry(int(std::round(x)), 0, int(std::round(x + width)) - int(std::round(x)),
                                       HomeStatCard::cardHeight);
    }
}

#include "moc_HomeStatRowView.cpp"
