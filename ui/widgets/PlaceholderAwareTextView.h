#pragma once

#include <QPointer>
#include <QSizeF>
#include <QTextEdit>

#include <optional>

class RodaMultilineTextViewContainer;
class QTextBlockFormat;
class QTextCharFormat;

// The plain-text editor of a RodaMultilineTextView. It keeps its container's placeholder hidden
// while an input method composes (a preedit shown at the caret, as with pinyin), and tells apart
// what the user does from what the program does: textDidChange() is announced for the user's
// edits only, never for a text or style the program sets.
//
// Focus is counted the way a window keeps its focused widget: the editor holds focus from the
// moment it gains it inside its window until focus moves to something else there. The window
// becoming inactive or a popup opening does not end it.
class PlaceholderAwareTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit PlaceholderAwareTextView(QWidget *parent = nullptr);

    RodaMultilineTextViewContainer *placeholderContainer() const { return m_placeholderContainer; }
    void setPlaceholderContainer(RodaMultilineTextViewContainer *container) { m_placeholderContainer = container; }

    // Whether an input method's composition is shown at the caret.
    bool hasMarkedText() const;
    bool isFirstResponder() const { return m_isFirstResponder; }

    void setEditable(bool editable);
    void setSelectable(bool selectable);

    // The space between the editor's edges and its text: `width` at the left and right, `height`
    // at the top and bottom. It scrolls with the text.
    QSizeF textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(QSizeF inset);
    // More space at the start and end of every line, inside the inset.
    qreal lineFragmentPadding() const { return m_lineFragmentPadding; }
    void setLineFragmentPadding(qreal padding);

    // Replaces the whole text; announces no textDidChange().
    void replaceString(const QString &text);
    // Sets the format of the text the user types next (at the caret; a selection keeps its own).
    void setTypingFormat(const QTextCharFormat &format);
    // Gives the whole text `character` and, when given, every paragraph `paragraph` (an empty
    // text's one paragraph too). A change of looks, not of text: no textDidChange() and no undo
    // step; Qt cannot leave a step out of the undo history, so the history starts afresh. The
    // inset and the padding are applied the same way, when they change.
    void restyleWholeText(const QTextCharFormat &character, const std::optional<QTextBlockFormat> &paragraph);

Q_SIGNALS:
    // The editor gained focus in its window, or lost it there.
    void focusGained();
    void focusLost();
    // Editing began (focus came to an editable editor) or ended (focus left).
    void textDidBeginEditing();
    void textDidEndEditing();
    // The user changed the text.
    void textDidChange();
    // The area the text is laid out in changed size.
    void viewportResized();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // Marks the container as composing before and after the editor takes a composition step.
    void markComposing();
    void applyTextContainerInset();
    void applyInteraction();
    // Runs `change` without announcing textDidChange().
    void silently(const std::function<void()> &change);
    // Runs `change`, which changes only the looks of the document, without announcing
    // textDidChange() and without an undo step; the undo history starts afresh.
    void restyle(const std::function<void()> &change);

    QPointer<RodaMultilineTextViewContainer> m_placeholderContainer;
    QSizeF m_textContainerInset{0, 0};
    qreal m_lineFragmentPadding = 0;
    bool m_isEditable = true;
    bool m_isSelectable = true;
    bool m_isFirstResponder = false;
    bool m_announcesChanges = true;
    // The text as of the last change of the document.
    QString m_knownText;
};
