#pragma once

#include <QStringList>
#include <QWidget>

// Key-cap tokens side by side in an outlined pill, each drawn as given and in order.
class HotkeyTokenPill final : public QWidget
{
    Q_OBJECT

public:
    HotkeyTokenPill(const QStringList &tokens, qreal scale, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_tokens;
    qreal m_scale;
};
