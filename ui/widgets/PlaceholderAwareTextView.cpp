#include "ui/widgets/PlaceholderAwareTextView.h"

#include "ui/widgets/RodaMultilineTextViewContainer.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>

PlaceholderAwareTextView::PlaceholderAwareTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    applyTextContainerInset();
    // Qt reports every change of the document, its looks and input method steps included; only a
    // change of the text itself is the user's edit.
    connect(this, &QTextEdit::textChanged, this, [this] {
        QString text = toPlainText();
        if (text == m_knownText)
            return;
        m_knownText = std::move(text);
        if (m_announcesChanges)
            Q_EMIT textDidChange();
    });
}

bool PlaceholderAwareTextView::hasMarkedText() const
{
    const QTextLayout *layout = textCursor().block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

void PlaceholderAwareTextView::setEditable(bool editable)
{
    m_isEditable = editable;
    applyInteraction();
}

void PlaceholderAwareTextView::setSelectable(bool selectable)
{
    m_isSelectable = selectable;
    applyInteraction();
}

void PlaceholderAwareTextView::applyInteraction()
{
    setReadOnly(!m_isEditable);
    if (m_isEditable)
        setTextInteractionFlags(Qt::TextEditorInteraction);
    else if (m_isSelectable)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    else
        setTextInteractionFlags(Qt::NoTextInteraction);
}

void PlaceholderAwareTextView::setTextContainerInset(QSizeF inset)
{
    if (m_textContainerInset == inset)
        return;
    m_textContainerInset = inset;
    applyTextContainerInset();
}

void PlaceholderAwareTextView::setLineFragmentPadding(qreal padding)
{
    if (qFuzzyCompare(m_lineFragmentPadding, padding))
        return;
    m_lineFragmentPadding = padding;
    applyTextContainerInset();
}

// The document's root frame carries the inset and the padding as its margins, so they scroll
// with the text and count in the document's height.
void PlaceholderAwareTextView::applyTextContainerInset()
{
    QTextFrame *root = document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const qreal horizontal = m_textContainerInset.width() + m_lineFragmentPadding;
    format.setLeftMargin(horizontal);
    format.setRightMargin(horizontal);
    format.setTopMargin(m_textContainerInset.height());
    format.setBottomMargin(m_textContainerInset.height());
    restyle([&] { root->setFrameFormat(format); });
}

void PlaceholderAwareTextView::replaceString(const QString &text)
{
    silently([&] { setPlainText(text); });
    // A new text comes with a new root frame, without the margins.
    applyTextContainerInset();
}

void PlaceholderAwareTextView::setTypingFormat(const QTextCharFormat &format)
{
    // With a selection Qt would restyle the selected text instead.
    if (!textCursor().hasSelection())
        setCurrentCharFormat(format);
}

void PlaceholderAwareTextView::restyleWholeText(const QTextCharFormat &character,
                                                const std::optional<QTextBlockFormat> &paragraph)
{
    if (!paragraph && document()->isEmpty())
        return;
    restyle([&] {
        QTextCursor cursor(document());
        cursor.select(QTextCursor::Document);
        cursor.beginEditBlock();
        if (paragraph)
            cursor.mergeBlockFormat(*paragraph);
        if (cursor.hasSelection())
            cursor.mergeCharFormat(character);
        cursor.endEditBlock();
    });
}

void PlaceholderAwareTextView::silently(const std::function<void()> &change)
{
    const QScopedValueRollback quiet(m_announcesChanges, false);
    change();
}

void PlaceholderAwareTextView::restyle(const std::function<void()> &change)
{
    silently([&] {
        document()->setUndoRedoEnabled(false);
        change();
        document()->setUndoRedoEnabled(true);
    });
}

void PlaceholderAwareTextView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    if (m_isFirstResponder)
        return; // its window came back, or a popup closed: the editor had kept focus there
    m_isFirstResponder = true;
    Q_EMIT focusGained();
    if (m_isEditable)
        Q_EMIT textDidBeginEditing();
}

void PlaceholderAwareTextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    const bool keptInWindow = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (!m_isFirstResponder || keptInWindow)
        return;
    m_isFirstResponder = false;
    Q_EMIT focusLost();
    Q_EMIT textDidEndEditing();
}

// A non-empty preedit is a composition step. An empty one ends a composition under way, by
// committing or cancelling it; without one it only moves the caret or changes attributes.
void PlaceholderAwareTextView::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->preeditString().isEmpty()) {
        markComposing();
        QTextEdit::inputMethodEvent(event);
        markComposing();
        return;
    }
    const bool endsComposition = hasMarkedText() || (m_placeholderContainer && m_placeholderContainer->isComposing());
    QTextEdit::inputMethodEvent(event);
    if (!endsComposition || !m_placeholderContainer)
        return;
    m_placeholderContainer->setIsComposing(false);
    if (document()->isEmpty())
        m_placeholderContainer->setHidePlaceholderWhileEditing(false);
    m_placeholderContainer->updatePlaceholderVisibility();
}

void PlaceholderAwareTextView::markComposing()
{
    if (!m_placeholderContainer)
        return;
    m_placeholderContainer->setIsComposing(true);
    m_placeholderContainer->setHidePlaceholderWhileEditing(true);
    m_placeholderContainer->updatePlaceholderVisibility();
}

bool PlaceholderAwareTextView::viewportEvent(QEvent *event)
{
    const bool handled = QTextEdit::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        Q_EMIT viewportResized();
    return handled;
}

#include "moc_PlaceholderAwareTextView.cpp"
