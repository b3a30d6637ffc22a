#pragma once

#include "core/PersonaConfig.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class PersonaListRowView;
class QVBoxLayout;

// The list of personas on the persona page: its title above a scrolling column of rows, in the
// order given, the active persona marked. A click on a row asks to make its persona active.
class PersonaListPanelView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 300;
    using ShortcutDisplay = std::function<std::optional<QString>(qsizetype position)>;

    explicit PersonaListPanelView(QWidget *parent = nullptr);

    void setContent(const QList<PersonaConfig> &personas, const QString &activePersonaID, const ShortcutDisplay &shortcutDisplay);
    const QList<PersonaListRowView *> &rows() const { return m_rows; }

Q_SIGNALS:
    void activatePersonaRequested(const QString &id);

private:
    QVBoxLayout *m_column;
    QList<PersonaListRowView *> m_rows;
};
