#pragma once

#include "ui/overlays/CapsuleAnimation.h"

#include <QAbstractButton>
#include <QVariantAnimation>

#include <functional>
#include <optional>

// A small round glass button with a symbol, 24 by 24: runs its action when clicked and shows its
// help as a tooltip when the help is a non-empty text. It never takes the keyboard focus.
class CircleButton : public QAbstractButton
{
    Q_OBJECT

public:
    CircleButton(QString symbol, std::function<void()> action, std::optional<QString> help, QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }
    // Replaces what a click runs.
    void setAction(std::function<void()> action) { m_action = std::move(action); }

    // Shows or hides the button; with an animation it grows and fades in, or shrinks and fades
    // out before it hides.
    void setPresent(bool present, const CapsuleAnimation &animation = CapsuleAnimation::none());

    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    std::function<void()> m_action;
    bool m_present = true;
    qreal m_presence = 1; // scale and opacity while coming or going
    QVariantAnimation m_presenceAnimation;
};
