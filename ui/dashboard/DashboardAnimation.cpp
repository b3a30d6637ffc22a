#include "ui/dashboard/DashboardAnimation.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

DashboardAnimation cubic(std::chrono::milliseconds duration, QPointF control1, QPointF control2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(control1, control2, QPointF(1, 1));
    const double total = std::chrono::duration<double>(duration).count();
    return {duration, [curve, total](double seconds) {
                return total <= 0 ? 1.0 : curve.valueForProgress(std::clamp(seconds / total, 0.0, 1.0));
            }};
}

} // namespace

DashboardAnimation DashboardAnimation::easeOut(std::chrono::milliseconds duration)
{
    return cubic(duration, QPointF(0, 0), QPointF(0.58, 1));
}

DashboardAnimation DashboardAnimation::easeInOut(std::chrono::milliseconds duration)
{
    return cubic(duration, QPointF(0.42, 0), QPointF(0.58, 1));
}

DashboardAnimation DashboardAnimation::spring(double response, double dampingFraction)
{
    const double angular = 2 * std::numbers::pi / response;
    // The swing's envelope falls as e^(-damping * angular * t): a thousandth after ln(1000) of it.
    const double settle = std::log(1000.0) / (dampingFraction * angular);
    const auto duration = std::chrono::milliseconds(std::llround(std::ceil(settle * 1000)));
    const double end = std::chrono::duration<double>(duration).count();
    return {duration, [response, dampingFraction, end](double seconds) {
                return seconds >= end ? 1.0 : springProgress(response, dampingFraction, std::max(0.0, seconds));
            }};
}

double springProgress(double response, double dampingFraction, double seconds)
{
    const double angular = 2 * std::numbers::pi / response;
    const double decay = dampingFraction * angular;
    if (dampingFraction >= 1)
        return 1 - std::exp(-angular * seconds) * (1 + angular * seconds);
    const double damped = angular * std::sqrt(1 - dampingFraction * dampingFraction);
    return 1 - std::exp(-decay * seconds) * (std::cos(damped * seconds) + decay / damped * std::sin(damped * seconds));
}

DashboardAnimationRunner::DashboardAnimationRunner(QObject *parent)
    : QVariantAnimation(parent)
{
    connect(this, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &seconds) { Q_EMIT progressed(m_animation.progressAt(seconds.toDouble())); });
}

void DashboardAnimationRunner::run(const DashboardAnimation &animation)
{
    stop();
    m_animation = animation;
    setStartValue(0.0);
    setEndValue(std::chrono::duration<double>(animation.duration).count());
    setDuration(int(animation.duration.count()));
    start();
}

#include "moc_DashboardAnimation.cpp"
