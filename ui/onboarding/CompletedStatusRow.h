#pragma once

#include <QWidget>

// A green check badge and "completed", shown under a granted permission step's header.
class CompletedStatusRow final : public QWidget
{
    Q_OBJECT

public:
    explicit CompletedStatusRow(qreal scale, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_scale;
};
