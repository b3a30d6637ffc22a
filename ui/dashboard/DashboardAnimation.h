#pragma once

#include <QVariantAnimation>

#include <chrono>
#include <functional>

// How a change of the dashboard window moves: over `duration`, with `progressAt` giving the
// share of the way done (0 at the start, 1 at the end) for each moment of it.
struct DashboardAnimation
{
    std::chrono::milliseconds duration{0};
    std::function<double(double seconds)> progressAt;

    // The window's usual change: opening and closing dialogs and modes.
    static DashboardAnimation easeOut(std::chrono::milliseconds duration);
    // Page changes and hover fills.
    static DashboardAnimation easeInOut(std::chrono::milliseconds duration);
    // A damped spring: `response` is the period of its undamped swing in seconds, `dampingFraction`
    // below 1 lets it overshoot a little. It lasts until it is within a thousandth of its end.
    static DashboardAnimation spring(double response, double dampingFraction);

    // The settings panel and the help overlay.
    static DashboardAnimation panelSpring() { return spring(0.45, 0.88); }
    // The toasts and the permission warning.
    static DashboardAnimation toastSpring() { return spring(0.4, 0.9); }
    static DashboardAnimation standard() { return easeOut(std::chrono::milliseconds(200)); }
};

// Where a spring of `response` and `dampingFraction` released from 0 towards 1 is after
// `seconds`.
double springProgress(double response, double dampingFraction, double seconds);

// Plays a DashboardAnimation, reporting the share of the way done at each frame; the owner turns
// it into the value it animates.
class DashboardAnimationRunner : public QVariantAnimation
{
    Q_OBJECT

public:
    explicit DashboardAnimationRunner(QObject *parent = nullptr);

    // Starts `animation` from its beginning, stopping any that was running.
    void run(const DashboardAnimation &animation);

Q_SIGNALS:
    void progressed(double progress);

private:
    DashboardAnimation m_animation;
};
