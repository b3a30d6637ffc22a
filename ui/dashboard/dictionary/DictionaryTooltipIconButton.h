#pragma once

#include "ui/settings/HotkeyTooltip.h"

#include <QAbstractButton>
#include <QUuid>

class HotkeyTooltipState;

// The dictionary page's image button: a 30 x 30 image in its own colours on a light rounded
// highlight while hovered, explaining itself in the page's tooltip.
class DictionaryTooltipIconButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int side = 30;

    // `tooltips` outlives the button. An empty `tooltipText` shows no tooltip.
    DictionaryTooltipIconButton(const QString &imageName, const QString &tooltipText,
                                HotkeyTooltipDirection preferredTooltipDirection, HotkeyTooltipState &tooltips,
                                QWidget *parent = nullptr);
    ~DictionaryTooltipIconButton() override;

    QSize sizeHint() const override { return {side, side}; }
    bool isHovering() const { return m_isHovering; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showTooltip();
    void hideOwnTooltip();

    QString m_imageName;
    QString m_tooltipText;
    HotkeyTooltipDirection m_direction;
    HotkeyTooltipState &m_tooltips;
    const QUuid m_tooltipID = QUuid::createUuid();
    bool m_isHovering = false;
};
