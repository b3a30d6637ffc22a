#pragma once

#include <QWidget>

// The 1-point rule between the rows of a settings section.
class SettingsItemDivider final : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsItemDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
