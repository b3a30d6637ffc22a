#pragma once

#include "ui/dashboard/DashboardAnimation.h"

#include <QPointF>

class QWidget;

// How a view of the dashboard window comes and goes: it fades, and may besides grow from a smaller
// scale about an anchor or move in from below its parent's bottom edge. The view draws through a
// card shadow effect for the time of the transition (its own, when it has one). A view whose
// window is not on screen, or that draws through another kind of effect, comes and goes at once.
struct ViewTransition
{
    qreal fromScale = 1;
    // The point that stays in place while scaling, in fractions of the view's size.
    QPointF anchor{0.5, 0.5};
    bool fromBottomEdge = false;

    static ViewTransition fade() { return {}; }
    static ViewTransition scaleAndFade(qreal fromScale, QPointF anchor = {0.5, 0.5}) { return {fromScale, anchor, false}; }
    static ViewTransition moveFromBottomAndFade() { return {1, {0.5, 0.5}, true}; }

    // Plays the entrance of `view`, which has just been shown.
    void present(QWidget &view, const DashboardAnimation &animation) const;
    // Takes `view` away: from now on it takes neither clicks nor keys; it plays its exit (from
    // wherever its entrance got to) and is then deleted.
    void dismiss(QWidget *view, const DashboardAnimation &animation) const;
};
