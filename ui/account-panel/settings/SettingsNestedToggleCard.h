#pragma once

#include <QWidget>

// A white framed sub-card for a switch that depends on the row above it. Its frame reaches
// `horizontalExpansion` beyond the column on both sides while its content stays in line with
// the rows above; the column must leave that much room at its sides.
class SettingsNestedToggleCard final : public QWidget
{
    Q_OBJECT

public:
    // Takes `content` over.
    SettingsNestedToggleCard(QWidget *content, int horizontalExpansion, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
