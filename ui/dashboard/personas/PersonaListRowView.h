#pragma once

#include "core/PersonaConfig.h"

#include <QAbstractButton>

#include <optional>

// One persona of the persona list: its symbol on a round badge, its name with the shortcut chip
// beside it, the built-in or custom tag below, and a check mark when it is the active persona.
// The whole row is one button.
class PersonaListRowView final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PersonaListRowView(QWidget *parent = nullptr);

    void setContent(const PersonaConfig &persona, const std::optional<QString> &shortcutLabel, bool isActive);
    const PersonaConfig &persona() const { return m_persona; }
    const std::optional<QString> &shortcutLabel() const { return m_shortcutLabel; }
    bool isActive() const { return m_isActive; }
    // "Built-in" or "Custom", as the row shows it.
    QString tag() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont nameFont() const;
    QSizeF chipSize() const;

    PersonaConfig m_persona;
    std::optional<QString> m_shortcutLabel;
    bool m_isActive = false;
};
