#pragma once

#include <QWidget>

class AuthPlainTextField;

// The persona editor's name input: a one-line field in a rounded box under its label, locked
// for a built-in persona. The owner holds the name; a composition under way is never broken by
// the owner writing it back.
class PersonaEditorNameField final : public QWidget
{
    Q_OBJECT

public:
    explicit PersonaEditorNameField(QWidget *parent = nullptr);

    void setName(const QString &name);
    void setBuiltin(bool isBuiltin);
    AuthPlainTextField &field() const { return *m_field; }

Q_SIGNALS:
    // The user changed the name.
    void nameEdited(const QString &name);

private:
    AuthPlainTextField *m_field;
};
