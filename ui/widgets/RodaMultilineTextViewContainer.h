#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QWidget>

#include <optional>

class PassthroughTextField;
class PlaceholderAwareTextView;

// The scrolling editor of a RodaMultilineTextView: a plain-text editor (which scrolls its text
// itself, in its own scroll area) with a placeholder label over its first line. The placeholder
// shows only while the editor is empty, no input method is composing in it, and it is not being
// edited; a placeholder of nothing but white space never shows.
class RodaMultilineTextViewContainer : public QWidget
{
    Q_OBJECT

public:
    explicit RodaMultilineTextViewContainer(QWidget *parent = nullptr);

    PlaceholderAwareTextView *textView() const { return m_textView; }
    PassthroughTextField *placeholderLabel() const { return m_placeholderLabel; }

    // Keeps the placeholder hidden while the editor has focus.
    bool hidePlaceholderWhileEditing() const { return m_hidePlaceholderWhileEditing; }
    void setHidePlaceholderWhileEditing(bool hide) { m_hidePlaceholderWhileEditing = hide; }
    // An input method is composing in the editor.
    bool isComposing() const { return m_isComposing; }
    void setIsComposing(bool composing) { m_isComposing = composing; }

    QFont currentFont() const { return m_currentFont; }
    QColor currentTextColor() const { return m_currentTextColor; }
    qreal currentLineSpacing() const { return m_currentLineSpacing; }
    // Stores the style of the text and gives the editor its font and colour; text already there
    // takes a new font or colour at once. The line spacing applies with applyTypingAttributes().
    void setTextStyle(const QFont &font, const QColor &color, qreal lineSpacing);
    // Space between the container's edges and the scrolling editor, scroll bar included.
    void setContentInsets(const QMarginsF &insets);
    void setPlaceholder(const QString &text, const QFont &font, const QColor &color);

    // Gives the text typed next the current font and colour; with a line spacing above 0, gives it
    // and the whole text that spacing (and the font and colour).
    void applyTypingAttributes();
    void updatePlaceholderVisibility();
    // Recomputes whether the placeholder is held back, after the text or a composition changed.
    void refreshPlaceholderState();
    // Puts the placeholder where the first line of text starts, as wide as the text.
    void layoutPlaceholder();
    // A colour tints the knob of a slim vertical scroll bar that draws nothing else; none brings
    // back the standard scroll bar.
    void applyScrollbarColor(const std::optional<QColor> &color);
    // Replaces the text, keeping the caret and the selection where they were as far as the new
    // text reaches, and scrolls them into view.
    void applyText(const QString &text);
    // The height the text needs at the editor's current width, insets included, in whole points.
    qreal measureContentHeight() const;

private:
    bool placeholderIsBlank() const;

    PlaceholderAwareTextView *m_textView;
    PassthroughTextField *m_placeholderLabel;
    bool m_hidePlaceholderWhileEditing = false;
    bool m_isComposing = false;
    QFont m_currentFont;
    QColor m_currentTextColor;
    qreal m_currentLineSpacing = 0;
};
