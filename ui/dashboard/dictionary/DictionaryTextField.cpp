#include "ui/dashboard/dictionary/DictionaryTextField.h"

#include "ui/widgets/ViewStyle.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// QLineEdit keeps this much space on each side of its text.
constexpr int lineEditTextMargin = 2;

} // namespace

DictionaryTextField::DictionaryTextField(const QString &placeholder, qreal fontSize, QFont::Weight weight,
                                         const QColor &textColor, const QColor &placeholderColor, QWidget *parent)
    : AuthPlainTextField(placeholder, fontSize, textColor, {}, parent)
{
    setFont(viewstyle::systemFont(fontSize, weight));
    QPalette colours = palette();
    colours.setColor(QPalette::PlaceholderText, placeholderColor);
    setPalette(colours);
    setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

void DictionaryTextField::setFocused(bool focused)
{
    if (focused == hasFocus())
        return;
    if (focused) {
        if (window()->isVisible())
            setFocus(Qt::OtherFocusReason);
    } else {
        clearFocus();
    }
}

void DictionaryTextField::focusInEvent(QFocusEvent *event)
{
    AuthPlainTextField::focusInEvent(event);
    Q_EMIT focusedChanged(true);
}

void DictionaryTextField::focusOutEvent(QFocusEvent *event)
{
    AuthPlainTextField::focusOutEvent(event);
    Q_EMIT focusedChanged(false);
}

void DictionaryTextField::keyPressEvent(QKeyEvent *event)
{
    // Escape would otherwise reach the dialog or page around the field.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    AuthPlainTextField::keyPressEvent(event);
}

void DictionaryTextField::paintEvent(QPaintEvent *event)
{
    const QRect box = contentsRect().marginsRemoved(textMargins()).adjusted(lineEditTextMargin, 0, -lineEditTextMargin, 0);
    if (hasFocus() || text().isEmpty() || fontMetrics().horizontalAdvance(text()) <= box.width()) {
        AuthPlainTextField::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
}

#include "moc_DictionaryTextField.cpp"
