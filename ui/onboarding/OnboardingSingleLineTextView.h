#pragma once

#include <QLineEdit>
#include <QWidget>

class PassthroughTextField;

// The one-line field of the practice chat: a real text field that keeps the keyboard focus, so
// that the dictation types into it like into any other program, with input-method composition
// and a placeholder that goes as soon as composing starts. Return does nothing.
class OnboardingSingleLineTextView final : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingSingleLineTextView(const QString &placeholder, QWidget *parent = nullptr);

    QString text() const;
    // Ignored while an input method composes: what it composes is not overwritten.
    void setText(const QString &text);
    bool isComposing() const;
    // Takes the focus now, or as soon as the field is in a window; false gives it up.
    void setFocused(bool focused);
    bool isPlaceholderVisible() const;
    QLineEdit &editor() { return *m_editor; }

Q_SIGNALS:
    void textEdited(const QString &text);
    void focusChanged(bool focused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updatePlaceholderVisibility();

    QLineEdit *m_editor;
    PassthroughTextField *m_placeholder;
    bool m_wantsFocus = false;
    bool m_composing = false;
};
