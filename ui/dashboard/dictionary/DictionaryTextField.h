#pragma once

#include "ui/account/AuthPlainTextField.h"

#include <QFont>

// The dictionary page's one-line field (the search field in regular weight, the edit dialog's
// field in medium): borderless and transparent, its text following the owner without breaking an
// input method's composition, no prediction or completion, and a text too long for it cut with
// an ellipsis at its end while it is not being edited. Return and Escape do nothing of their own.
// Keyboard focus goes both ways: focusedChanged() tells the owner, setFocused() moves it.
class DictionaryTextField final : public AuthPlainTextField
{
    Q_OBJECT

public:
    DictionaryTextField(const QString &placeholder, qreal fontSize, QFont::Weight weight, const QColor &textColor,
                        const QColor &placeholderColor, QWidget *parent = nullptr);

    bool isFocused() const { return hasFocus(); }
    // Takes the keyboard focus (nothing happens without a window) or gives it up, which ends
    // editing; focusedChanged() follows either.
    void setFocused(bool focused);

Q_SIGNALS:
    void focusedChanged(bool focused);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
