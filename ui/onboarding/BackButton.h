#pragma once

#include <QAbstractButton>

// The onboarding's back link: a chevron and "Back" in the secondary ink.
class BackButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit BackButton(qreal scale, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_scale;
};
