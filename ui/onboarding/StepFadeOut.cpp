#include "ui/onboarding/StepFadeOut.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int fadeMs = 200;

} // namespace

void StepFadeOut::play(QWidget &page)
{
    if (!page.isVisible() || !page.parentWidget())
        return;
    auto *fade = new StepFadeOut(page.grab(), *page.parentWidget());
    fade->setGeometry(page.geometry());
    fade->raise();
    fade->show();
}

StepFadeOut::StepFadeOut(const QPixmap &picture, QWidget &parent)
    : QWidget(&parent)
    , m_picture(picture)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    parent.installEventFilter(this);
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setDuration(fadeMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
    animation->start();
}

bool StepFadeOut::eventFilter(QObject *watched, QEvent *event)
{
    // A page that comes while the picture fades (the permission steps are built again as their
    // state settles) goes under it.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        raise();
    return false;
}

void StepFadeOut::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(rect(), m_picture);
}

#include "moc_StepFadeOut.cpp"
