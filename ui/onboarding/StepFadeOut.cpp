#include "ui/onboarding/StepFadeOut.h"

#include "ui/widgets/DoubleClickHold.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds stepFade{200};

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
    parent.installEventFilter(this);
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setDuration(int(stepFade.count()));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    animation->start();
    // The new step is shown once it has faded in and a double click's second press can no longer
    // come.
    QTimer::singleShot(doubleClickHold(stepFade), this, &QObject::deleteLater);
}

bool StepFadeOut::eventFilter(QObject *watched, QEvent *event)
{
    // A page that comes while the picture fades (the permission steps are built again as their
    // state settles) goes under it.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        raise();
    return false;
}

void StepFadeOut::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void StepFadeOut::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void StepFadeOut::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void StepFadeOut::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(rect(), m_picture);
}

#include "moc_StepFadeOut.cpp"
