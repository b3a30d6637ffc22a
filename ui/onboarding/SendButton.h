#pragma once

#include <QWidget>

// The send glyph of the practice chat: its picture, or a dark (enabled) or grey circle with a
// white arrow. It reacts to nothing; the input box around it takes the clicks.
class SendButton final : public QWidget
{
    Q_OBJECT

public:
    SendButton(bool isEnabled, qreal scale, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isEnabled;
};
