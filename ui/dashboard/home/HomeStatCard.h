#pragma once

#include "dashboard/HomeStatCardModel.h"
#include "ui/dashboard/home/HomeStatRuns.h"

#include <QImage>
#include <QWidget>

class HomeStatValue;
class QLabel;

// One statistics card: its title and mixed-size value at the top leading corner over a light
// rounded card, its picture in the bottom trailing corner, cut at the card's edge.
class HomeStatCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardHeight = 120;

    explicit HomeStatCard(const HomeStatCardModel &card, homestatruns::TextMeasurer measure = homestatruns::systemMeasurer(),
                          QWidget *parent = nullptr);

    const HomeStatCardModel &card() const { return m_card; }
    void setCard(const HomeStatCardModel &card);
    HomeStatValue *value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HomeStatCardModel m_card;
    QImage m_image;
    QLabel *m_title;
    HomeStatValue *m_value;
};
