#pragma once

#include <QEasingCurve>

#include <chrono>

// How a change of the capsule is animated: over `duration` along `easing`; a zero duration
// changes at once.
struct CapsuleAnimation
{
    std::chrono::milliseconds duration{0};
    QEasingCurve easing;

    static CapsuleAnimation none() { return {}; }
    // A change of the dictation's status. Stands in for a spring of 0.38 s response and 0.72
    // damping: such a spring overshoots its target by about 4 % and settles in about 0.45 s,
    // and an out-back curve with an overshoot of 1.0 does the same.
    static CapsuleAnimation statusSpring()
    {
        QEasingCurve curve(QEasingCurve::OutBack);
        curve.setOvershoot(1.0);
        return {std::chrono::milliseconds(450), curve};
    }
    // A change of the live preview's text.
    static CapsuleAnimation previewText() { return {std::chrono::milliseconds(180), QEasingCurve(QEasingCurve::InOutQuad)}; }
    // A change of the meeting overlay, including its coming and going.
    static CapsuleAnimation meetingOverlay() { return {std::chrono::milliseconds(200), QEasingCurve(QEasingCurve::InOutQuad)}; }
};
