#pragma once

#include <QWidget>

class RodaMultilineTextView;

// The persona editor's style input: a multi-line text at least 150 points high in a rounded box
// under its label; read-only (still selectable) for a built-in persona. The owner holds the text.
class PersonaEditorStyleField final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumTextHeight = 150;

    explicit PersonaEditorStyleField(QWidget *parent = nullptr);

    void setStyleText(const QString &style);
    void setBuiltin(bool isBuiltin);
    RodaMultilineTextView &textView() const { return *m_text; }

Q_SIGNALS:
    // The user changed the style text.
    void styleEdited(const QString &style);

private:
    RodaMultilineTextView *m_text;
};
