#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// One view in one of its states, built and ready to be drawn: the widget, what it needs kept
// alive while it is drawn, and what to do once it has been drawn (for instance let a request it
// started end, so that nothing is left running).
struct GalleryShot
{
    std::shared_ptr<void> keepAlive; // destroyed after the widget
    std::unique_ptr<QWidget> widget;
    std::function<void()> afterDrawing;
};

// A named state of a view, drawn to "<view>-<state>.png".
struct GalleryScene
{
    QString view;
    QString state;
    std::function<GalleryShot()> build;

    QString fileName() const { return view + QLatin1Char('-') + state + QStringLiteral(".png"); }
};
