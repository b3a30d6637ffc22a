#pragma once

#include <QWidget>

class OnboardingSingleLineTextView;

// The practice step's mock chat, 480 by 380 scaled: a background picture (or an orange rounded
// rectangle), a bubble with a question and, at the bottom, an input box whose one-line field is
// where the user's dictation arrives. A click anywhere on the box focuses the field.
class ChatDemoCard final : public QWidget
{
    Q_OBJECT

public:
    ChatDemoCard(const QString &hotkeyText, qreal scale, QWidget *parent = nullptr);

    OnboardingSingleLineTextView &field() { return *m_field; }
    static QString placeholderText(const QString &hotkeyText);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_scale;
    OnboardingSingleLineTextView *m_field;
};
