#pragma once

#include "ui/widgets/ViewStyle.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QPalette>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class RodaMultilineTextViewContainer;

// A multi-line plain-text editor for the dashboard's pages, with a placeholder that stays out of
// the way of an input method's composition, the height its text needs reported to the owner, and
// a callback once each time it gains focus.
//
// The owner holds the text: it writes it with setText() and hears the user's edits through
// textChanged(). A text written while an input method composes is not applied, so the owner never
// breaks a composition; the user's next edit brings the text back in line.
class RodaMultilineTextView : public QWidget
{
    Q_OBJECT

public:
    struct Configuration
    {
        QString placeholder;
        bool isEditable = true;
        bool isSelectable = true;
        QFont font = viewstyle::systemFont(13);
        std::optional<QFont> placeholderFont; // `font` when none
        QColor textColor = QPalette().color(QPalette::Text);
        QColor placeholderColor = QPalette().color(QPalette::PlaceholderText);
        // Called once each time the editor gains focus in its window.
        std::function<void()> onFocusGained;
        // Space around the text inside the scrolling area: width left and right, height top and bottom.
        QSizeF textContainerInset{0, 0};
        // More space at the start and end of every line.
        qreal lineFragmentPadding = 0;
        // Tints the knob of a slim scroll bar that draws nothing else; the standard one when none.
        std::optional<QColor> scrollbarColor;
        // Extra space between lines; 0 for none.
        qreal lineSpacing = 0;
        // Space around the scrolling area.
        QMarginsF scrollContentInsets;
    };

    explicit RodaMultilineTextView(Configuration configuration, const QString &text = {}, QWidget *parent = nullptr);

    const Configuration &configuration() const { return m_configuration; }
    void setConfiguration(Configuration configuration);

    const QString &text() const { return m_text; }
    // The owner's text. Shown unless an input method is composing; the caret and the selection
    // stay where they were as far as the new text reaches.
    void setText(const QString &text);

    // The height the text needs, insets included, as last reported; the owner may set it too.
    qreal contentHeight() const { return m_contentHeight; }
    void setContentHeight(qreal height) { m_contentHeight = height; }

    RodaMultilineTextViewContainer *container() const { return m_container; }

Q_SIGNALS:
    // The user changed the text.
    void textChanged(const QString &text);
    // The text needs a height more than half a point away from contentHeight(); announced on the
    // event loop after the change, once it still holds then.
    void contentHeightChanged(qreal height);

private:
    void applyConfiguration();
    void showBoundText();
    void reportContentHeight();
    void textDidBeginEditing();
    void textDidEndEditing();
    void textDidChange();
    void focusGained();

    Configuration m_configuration;
    QString m_text;
    qreal m_contentHeight = 0;
    bool m_hasReportedFocusForCurrentSession = false;
    RodaMultilineTextViewContainer *m_container;
};
