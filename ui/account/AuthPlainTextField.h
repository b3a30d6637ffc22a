#pragma once

#include <QColor>
#include <QLineEdit>

#include <functional>

// A bare one-line text field for screens that filter what the user types: no frame, no
// background, no focus ring (the owner draws the box around it). Every edit is published at
// once with edited(), together with whether an input method is still composing (a preedit
// string under way, as with pinyin). The owner writes its value back with setBoundText(), which
// leaves the field alone while a composition is under way, so a filter never breaks it; after
// the composition ends the next edit brings the committed text and the owner's answer applies.
// Return runs the submit action and inserts nothing.
class AuthPlainTextField : public QLineEdit
{
    Q_OBJECT

public:
    static QColor placeholderColor();

    AuthPlainTextField(const QString &placeholder, qreal fontSize, const QColor &textColor, std::function<void()> onSubmit,
                       QWidget *parent = nullptr);

    bool isComposing() const { return m_isComposing; }
    const QString &preeditText() const { return m_preeditText; }

    // The owner's value. Ignored while composing; a value equal to the field's text leaves the
    // caret and the selection where they are.
    void setBoundText(const QString &text);
    void setFontSize(qreal fontSize);
    void setTextColor(const QColor &color);

Q_SIGNALS:
    // After every edit, composition steps included; isComposing() already tells the new state.
    void edited(const QString &text);
    // After edited() when the composing state changed.
    void isComposingChanged(bool composing);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void publish(bool composing);

    std::function<void()> m_onSubmit;
    bool m_isComposing = false;
    QString m_preeditText;
    bool m_inInputMethodEvent = false;
};
