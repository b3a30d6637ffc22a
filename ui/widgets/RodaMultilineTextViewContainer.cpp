#include "ui/widgets/RodaMultilineTextViewContainer.h"

#include "ui/widgets/PassthroughTextField.h"
#include "ui/widgets/PlaceholderAwareTextView.h"
#include "ui/widgets/RodaTintedScroller.h"
#include "ui/widgets/ViewStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cmath>

RodaMultilineTextViewContainer::RodaMultilineTextViewContainer(QWidget *parent)
    : QWidget(parent)
    , m_textView(new PlaceholderAwareTextView)
    , m_placeholderLabel(new PassthroughTextField)
    , m_currentFont(viewstyle::systemFont(13))
    , m_currentTextColor(palette().color(QPalette::Text))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView);

    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette clear = m_textView->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_textView->setPalette(clear);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setPlaceholderContainer(this);

    m_placeholderLabel->setParent(m_textView->viewport());
    connect(m_textView, &PlaceholderAwareTextView::viewportResized, this, &RodaMultilineTextViewContainer::layoutPlaceholder);
    layoutPlaceholder();
}

void RodaMultilineTextViewContainer::setTextStyle(const QFont &font, const QColor &color, qreal lineSpacing)
{
    const bool looksChanged = font != m_currentFont || color != m_currentTextColor;
    m_currentFont = font;
    m_currentTextColor = color;
    m_currentLineSpacing = lineSpacing;
    m_textView->setFont(font);
    viewstyle::setTextColor(*m_textView, color);
    if (looksChanged) {
        QTextCharFormat looks;
        looks.setFont(font);
        looks.setForeground(color);
        m_textView->restyleWholeText(looks, std::nullopt);
    }
}

void RodaMultilineTextViewContainer::setContentInsets(const QMarginsF &insets)
{
    layout()->setContentsMargins(insets.toMargins());
}

void RodaMultilineTextViewContainer::setPlaceholder(const QString &text, const QFont &font, const QColor &color)
{
    m_placeholderLabel->setText(text);
    m_placeholderLabel->setFont(font);
    viewstyle::setTextColor(*m_placeholderLabel, color);
    layoutPlaceholder();
}

void RodaMultilineTextViewContainer::applyTypingAttributes()
{
    QTextCharFormat typing;
    typing.setFont(m_currentFont);
    typing.setForeground(m_currentTextColor);
    m_textView->setTypingFormat(typing);
    if (m_currentLineSpacing <= 0)
        return;
    QTextBlockFormat paragraph;
    paragraph.setLineHeight(m_currentLineSpacing, QTextBlockFormat::LineDistanceHeight);
    m_textView->restyleWholeText(typing, paragraph);
}

void RodaMultilineTextViewContainer::updatePlaceholderVisibility()
{
    const bool hidden = placeholderIsBlank() || !m_textView->document()->isEmpty() || m_textView->hasMarkedText() || m_isComposing
        || (m_textView->isFirstResponder() && m_hidePlaceholderWhileEditing);
    m_placeholderLabel->setHidden(hidden);
}

bool RodaMultilineTextViewContainer::placeholderIsBlank() const
{
    return m_placeholderLabel->text().trimmed().isEmpty();
}

void RodaMultilineTextViewContainer::refreshPlaceholderState()
{
    const bool marked = m_textView->hasMarkedText();
    if (!marked)
        m_isComposing = false;
    m_hidePlaceholderWhileEditing = !m_textView->document()->isEmpty() || marked || m_isComposing;
    updatePlaceholderVisibility();
}

void RodaMultilineTextViewContainer::layoutPlaceholder()
{
    const QSizeF inset = m_textView->textContainerInset();
    const qreal leading = inset.width() + m_textView->lineFragmentPadding();
    const int width = std::max(0, qRound(m_textView->viewport()->width() - 2 * leading));
    const int height = m_placeholderLabel->heightForWidth(width);
    m_placeholderLabel->setGeometry(qRound(leading), qRound(inset.height()), width,
                                    height >= 0 ? height : m_placeholderLabel->sizeHint().height());
}

void RodaMultilineTextViewContainer::applyScrollbarColor(const std::optional<QColor> &color)
{
    auto *tinted = qobject_cast<RodaTintedScroller *>(m_textView->verticalScrollBar());
    if (!color) {
        if (tinted)
            m_textView->setVerticalScrollBar(new QScrollBar(Qt::Vertical));
        return;
    }
    if (!tinted) {
        tinted = new RodaTintedScroller;
        m_textView->setVerticalScrollBar(tinted);
    }
    tinted->setKnobColor(*color);
}

void RodaMultilineTextViewContainer::applyText(const QString &text)
{
    const QTextCursor before = m_textView->textCursor();
    const qsizetype location = before.selectionStart();
    const qsizetype length = before.selectionEnd() - location;
    const qsizetype newLength = text.size();
    const qsizetype newLocation = std::min(newLength, location);
    const qsizetype newSelection = std::min(std::max<qsizetype>(newLength - newLocation, 0), length);

    m_textView->replaceString(text);
    refreshPlaceholderState();
    QTextCursor after(m_textView->document());
    after.setPosition(int(newLocation));
    after.setPosition(int(newLocation + newSelection), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(after);
    // After placing the caret: placing it takes the format of the text beside it.
    applyTypingAttributes();
    m_textView->ensureCursorVisible();
}

qreal RodaMultilineTextViewContainer::measureContentHeight() const
{
    return std::ceil(m_textView->document()->documentLayout()->documentSize().height());
}

#include "moc_RodaMultilineTextViewContainer.cpp"
