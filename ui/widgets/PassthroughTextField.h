#pragma once

#include <QLabel>

// A read-only label for placeholders drawn over an editor: plain text wrapped at word boundaries
// over as many lines as it needs, no frame, no background. It never takes the mouse, so a click
// on it reaches the widget beneath, which places the caret there.
class PassthroughTextField : public QLabel
{
    Q_OBJECT

public:
    explicit PassthroughTextField(const QString &text = {}, QWidget *parent = nullptr);
};
