#pragma once

#include <QWidget>

// The white rounded card (radius 24, three soft shadows) that the dashboard's new-user prompts are
// drawn on.
class NewUserCard : public QWidget
{
    Q_OBJECT

public:
    explicit NewUserCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class QVBoxLayout;
// Gives `host` its width and a card filling it, and returns the card's column (18 points at the
// sides, 36 above and below, 24 between rows): the frame of the benefit and plan prompts.
QVBoxLayout *makeNewUserCardColumn(QWidget &host, int width);

class QAbstractButton;
// A full-width button of the new-user cards: 16-point medium label on a rounded fill.
QAbstractButton *makeNewUserButton(const QString &title, const QColor &fill, const QColor &label, int minimumHeight,
                                   qreal cornerRadius);
