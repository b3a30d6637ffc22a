#pragma once

#include "dashboard/DictionaryWordItem.h"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class DictionaryTooltipIconButton;
class HotkeyTooltipState;

// One saved word of the dictionary page: the word on a rounded white card, 50 high; while the
// pointer is over it, an edit and a delete button at its trailing edge, and a light background.
class DictionaryTermCardView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardHeight = 50;

    // `tooltips` outlives the card.
    DictionaryTermCardView(DictionaryWordItem item, HotkeyTooltipState &tooltips, std::function<void()> onEdit,
                           std::function<void()> onDelete, QWidget *parent = nullptr);

    const DictionaryWordItem &item() const { return m_item; }
    bool isHovering() const { return m_isHovering; }
    DictionaryTooltipIconButton *editButton() const { return m_editButton; }
    DictionaryTooltipIconButton *deleteButton() const { return m_deleteButton; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHovering(bool hovering);

    DictionaryWordItem m_item;
    DictionaryTooltipIconButton *m_editButton;
    DictionaryTooltipIconButton *m_deleteButton;
    bool m_isHovering = false;
    QVariantAnimation m_hoverAnimation; // 0: resting, 1: hovered
};
