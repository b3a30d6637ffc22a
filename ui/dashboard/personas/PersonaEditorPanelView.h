#pragma once

#include <QStringList>
#include <QWidget>

class PersonaCapsuleButton;
class PersonaEditorIconGrid;
class PersonaEditorNameField;
class PersonaEditorStyleField;

// The persona editor beside the persona list: the title with the delete and the save (or copy)
// buttons, then the name, the symbol grid and the style text. It keeps nothing: the owner gives
// every value and hears every edit and click.
class PersonaEditorPanelView final : public QWidget
{
    Q_OBJECT

public:
    struct Content
    {
        bool isBuiltin = false;
        bool canSave = false;
        bool canRemove = false;
        QString name;
        QString symbol;
        QString style;
        QStringList iconOptions;
    };

    explicit PersonaEditorPanelView(QWidget *parent = nullptr);

    void setContent(const Content &content);

    PersonaCapsuleButton &saveButton() const { return *m_save; }
    PersonaCapsuleButton &deleteButton() const { return *m_delete; }
    PersonaEditorNameField &nameField() const { return *m_name; }
    PersonaEditorIconGrid &iconGrid() const { return *m_icons; }
    PersonaEditorStyleField &styleField() const { return *m_style; }

Q_SIGNALS:
    void nameEdited(const QString &name);
    void symbolChosen(const QString &symbol);
    void styleEdited(const QString &style);
    void saveRequested();
    void removeRequested();

private:
    PersonaCapsuleButton *m_delete;
    PersonaCapsuleButton *m_save;
    PersonaEditorNameField *m_name;
    PersonaEditorIconGrid *m_icons;
    PersonaEditorStyleField *m_style;
};
