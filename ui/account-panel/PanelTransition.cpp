#include "ui/account-panel/PanelTransition.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

namespace paneltransition {

namespace {

QPropertyAnimation *fade(QWidget *widget, std::chrono::milliseconds duration, qreal from, qreal to)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(from);
    widget->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(int(duration.count()));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    return animation;
}

} // namespace

void fadeIn(QWidget *widget, std::chrono::milliseconds duration)
{
    widget->show();
    if (duration.count() <= 0)
        return;
    QPropertyAnimation *animation = fade(widget, duration, 0, 1);
    // Drawn without the effect once it is in: the effect would redraw it through a pixmap.
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void fadeOutAndDelete(QWidget *widget, std::chrono::milliseconds duration)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->clearFocus();
    if (duration.count() <= 0 || !widget->isVisible()) {
        widget->hide();
        widget->deleteLater();
        return;
    }
    QPropertyAnimation *animation = fade(widget, duration, 1, 0);
    QObject::connect(animation, &QPropertyAnimation::finished, widget, &QObject::deleteLater);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace paneltransition
