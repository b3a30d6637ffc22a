#pragma once

#include "core/PersonaConfig.h"

#include <QWidget>

class ElidedTextLine;
class QAbstractButton;

// The current-persona card at the top of the persona page: the persona's symbol on a light
// badge, the title, the persona's name and one-line summary, and the button that starts a new
// persona, on a warm gradient.
class PersonaHeroCardView final : public QWidget
{
    Q_OBJECT

public:
    explicit PersonaHeroCardView(QWidget *parent = nullptr);

    // Shows `persona` with `summary` as its line below the name.
    void setPersona(const PersonaConfig &persona, const QString &summary);
    const PersonaConfig &persona() const { return m_persona; }
    QString summary() const;
    QAbstractButton &addButton() const { return *m_addButton; }

Q_SIGNALS:
    void createPersonaRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PersonaConfig m_persona;
    QWidget *m_badge;
    ElidedTextLine *m_name;
    ElidedTextLine *m_summary;
    QAbstractButton *m_addButton;
};
