#pragma once

#include <QPushButton>

#include <optional>

// A text button of the settings tab without a system bezel: its text in 14-point medium, centred
// on a filled rounded shape with an optional 1-point border.
class RoundedTextButton final : public QPushButton
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill;
        QColor text;
        std::optional<QColor> border;
        qreal radius = 8;
        QMargins padding; // around the text, for the button's natural size
    };

    RoundedTextButton(const QString &text, Look look, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};
