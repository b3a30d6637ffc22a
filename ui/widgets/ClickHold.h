#pragma once

#include <QWidget>

#include <chrono>

// Takes the clicks meant for a widget and everything in it, and does nothing with them, while a
// change that widget shows over all its area plays and until a double click's second press can no
// longer come (doubleClickHold): the second click of a double click that brought the change then
// acts neither on what it brought nor on what it uncovered. It lies over the whole widget, follows
// its size and goes by itself; the keyboard still reaches the focused field.
class ClickHold final : public QWidget
{
    Q_OBJECT

public:
    // Lays a hold over `widget` for a change that plays over `transition`; the widget's own
    // children that come later lie above it unless it is raised again.
    static ClickHold *over(QWidget &widget, std::chrono::milliseconds transition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ClickHold(QWidget &widget);
};
