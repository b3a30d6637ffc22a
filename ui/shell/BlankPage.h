#pragma once

#include <QColor>
#include <QWidget>

// A page that shows nothing but its background colour, edge to edge: what a window shows where
// its real content is elsewhere or has not come yet.
class BlankPage final : public QWidget
{
    Q_OBJECT

public:
    explicit BlankPage(const QColor &colour = Qt::white, QWidget *parent = nullptr);
};
