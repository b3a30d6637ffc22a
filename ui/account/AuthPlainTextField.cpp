#include "ui/account/AuthPlainTextField.h"

#include "ui/widgets/ViewStyle.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

QColor AuthPlainTextField::placeholderColor()
{
    return viewstyle::grey(0.62);
}

AuthPlainTextField::AuthPlainTextField(const QString &placeholder, qreal fontSize, const QColor &textColor,
                                       std::function<void()> onSubmit, QWidget *parent)
    : QLineEdit(parent)
    , m_onSubmit(std::move(onSubmit))
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setPlaceholderText(placeholder);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::PlaceholderText, placeholderColor());
    setPalette(colours);
    setFontSize(fontSize);
    setTextColor(textColor);
    // The base class announces typed edits; input-method edits are published by inputMethodEvent.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_inInputMethodEvent)
            publish(m_isComposing);
    });
}

void AuthPlainTextField::setBoundText(const QString &text)
{
    if (m_isComposing || this->text() == text)
        return;
    setText(text);
}

void AuthPlainTextField::setFontSize(qreal fontSize)
{
    setFont(viewstyle::systemFont(fontSize));
}

void AuthPlainTextField::setTextColor(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Text, color);
    setPalette(colours);
}

void AuthPlainTextField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (m_onSubmit)
            m_onSubmit();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void AuthPlainTextField::inputMethodEvent(QInputMethodEvent *event)
{
    m_inInputMethodEvent = true;
    QLineEdit::inputMethodEvent(event);
    m_inInputMethodEvent = false;
    m_preeditText = event->preeditString();
    publish(!m_preeditText.isEmpty());
}

void AuthPlainTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason)
        return;
    m_preeditText.clear();
    publish(false);
}

void AuthPlainTextField::publish(bool composing)
{
    const bool changed = composing != m_isComposing;
    m_isComposing = composing;
    Q_EMIT edited(text());
    if (changed)
        Q_EMIT isComposingChanged(composing);
}

#include "moc_AuthPlainTextField.cpp"
