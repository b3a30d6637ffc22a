#pragma once

#include <QWidget>

// The card that explains the optimisation plan: a centred title with a round close button at its
// end and the explanation below, 420 points wide and as tall as its text.
class OptimizationPlanExplanationSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sheetWidth = 420;

    explicit OptimizationPlanExplanationSheet(QWidget *parent = nullptr);

Q_SIGNALS:
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_close;
};
