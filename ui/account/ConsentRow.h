#pragma once

#include <QAbstractButton>

// The consent row of the login screen: a tick box beside two lines that name the user agreement
// and the privacy policy. The whole row is one button; the owner decides what a click does and
// sets whether the box shows ticked.
class ConsentRow final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ConsentRow(QWidget *parent = nullptr);

    bool isTicked() const { return m_ticked; }
    void setTicked(bool ticked);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_ticked = false;
};
