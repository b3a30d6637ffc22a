#pragma once

#include "overlays/HandsFreeToastStyle.h"

#include <QPainterPath>
#include <QWidget>

#include <functional>

class HandsFreeResultToastContent;
class HandsFreeToastContent;
class QVBoxLayout;

// What fills the hands-free toast's panel: the card of the chosen style. The compact card sits in
// a transparent margin of 12 on each side, the result card fills the view.
class HandsFreeToastHostView : public QWidget
{
public:
    // Starts with an empty compact card whose buttons do nothing.
    explicit HandsFreeToastHostView(QWidget *parent = nullptr);

    // Replaces the card with a new one of `style`, its buttons not hovered.
    void showCard(HandsFreeToastStyle style, const QString &title, const QString &text, std::function<void()> copyAction,
                  std::function<void()> dismissAction);

    HandsFreeToastStyle style() const { return m_style; }
    // The card on show: one of the two, the other absent.
    HandsFreeToastContent *genericCard() const { return m_genericCard; }
    HandsFreeResultToastContent *resultCard() const { return m_resultCard; }

    // The outline of the card in this view's coordinates.
    QPainterPath cardShape() const;

    QSize sizeHint() const override;
    // None: the panel is sized from sizeHint() by its controller, and a minimum taken from the
    // previous card would hold the panel at that card's size until the next layout pass.
    QSize minimumSizeHint() const override { return {0, 0}; }

private:
    QWidget *card() const;

    QVBoxLayout *m_layout;
    HandsFreeToastStyle m_style = HandsFreeToastStyle::generic;
    HandsFreeToastContent *m_genericCard = nullptr;
    HandsFreeResultToastContent *m_resultCard = nullptr;
};
