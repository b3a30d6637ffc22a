#pragma once

#include <QWidget>

// The light grey rounded box the help sheet's feedback field sits in.
class HelpSupportFieldBox final : public QWidget
{
    Q_OBJECT

public:
    explicit HelpSupportFieldBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
