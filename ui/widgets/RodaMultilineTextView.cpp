#include "ui/widgets/RodaMultilineTextView.h"

#include "ui/widgets/PlaceholderAwareTextView.h"
#include "ui/widgets/RodaMultilineTextViewContainer.h"

#include <QVBoxLayout>

#include <cmath>

namespace {

// Differences of half a point or less are rounding, not a new height.
bool differsFrom(qreal bound, qreal height)
{
    return std::abs(bound - height) > 0.5;
}

} // namespace

RodaMultilineTextView::RodaMultilineTextView(Configuration configuration, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_configuration(std::move(configuration))
    , m_text(text)
    , m_container(new RodaMultilineTextViewContainer)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_container);

    PlaceholderAwareTextView *textView = m_container->textView();
    connect(textView, &PlaceholderAwareTextView::textDidBeginEditing, this, &RodaMultilineTextView::textDidBeginEditing);
    connect(textView, &PlaceholderAwareTextView::textDidEndEditing, this, &RodaMultilineTextView::textDidEndEditing);
    connect(textView, &PlaceholderAwareTextView::textDidChange, this, &RodaMultilineTextView::textDidChange);
    connect(textView, &PlaceholderAwareTextView::focusGained, this, &RodaMultilineTextView::focusGained);
    connect(textView, &PlaceholderAwareTextView::focusLost, this, [this] { m_hasReportedFocusForCurrentSession = false; });
    // The height depends on the width the text wraps at.
    connect(textView, &PlaceholderAwareTextView::viewportResized, this, &RodaMultilineTextView::reportContentHeight);

    applyConfiguration();
    textView->replaceString(m_text);
    m_container->applyTypingAttributes();
    m_container->updatePlaceholderVisibility();
    QMetaObject::invokeMethod(this, &RodaMultilineTextView::reportContentHeight, Qt::QueuedConnection);
}

void RodaMultilineTextView::setConfiguration(Configuration configuration)
{
    m_configuration = std::move(configuration);
    applyConfiguration();
    showBoundText();
}

void RodaMultilineTextView::setText(const QString &text)
{
    m_text = text;
    showBoundText();
}

void RodaMultilineTextView::applyConfiguration()
{
    const Configuration &c = m_configuration;
    PlaceholderAwareTextView *textView = m_container->textView();
    m_container->setTextStyle(c.font, c.textColor, c.lineSpacing);
    m_container->applyTypingAttributes();
    m_container->setContentInsets(c.scrollContentInsets);
    textView->setTextContainerInset(c.textContainerInset);
    textView->setLineFragmentPadding(c.lineFragmentPadding);
    m_container->setPlaceholder(c.placeholder, c.placeholderFont.value_or(c.font), c.placeholderColor);
    m_container->applyScrollbarColor(c.scrollbarColor);
    textView->setEditable(c.isEditable);
    textView->setSelectable(c.isSelectable);
}

void RodaMultilineTextView::showBoundText()
{
    PlaceholderAwareTextView *textView = m_container->textView();
    if (textView->toPlainText() != m_text && !textView->hasMarkedText())
        m_container->applyText(m_text);
    else
        m_container->updatePlaceholderVisibility();
    reportContentHeight();
}

void RodaMultilineTextView::reportContentHeight()
{
    const qreal height = m_container->measureContentHeight();
    if (!differsFrom(m_contentHeight, height))
        return;
    // The owner may have set the height meanwhile: compare again when the call runs.
    QMetaObject::invokeMethod(
        this,
        [this, height] {
            if (!differsFrom(m_contentHeight, height))
                return;
            m_contentHeight = height;
            Q_EMIT contentHeightChanged(height);
        },
        Qt::QueuedConnection);
}

// Hides the placeholder as soon as editing starts, before anything is typed.
void RodaMultilineTextView::textDidBeginEditing()
{
    m_container->setHidePlaceholderWhileEditing(true);
    m_container->updatePlaceholderVisibility();
}

void RodaMultilineTextView::textDidEndEditing()
{
    if (!m_container->textView()->hasMarkedText())
        m_container->setIsComposing(false);
    m_container->updatePlaceholderVisibility();
}

void RodaMultilineTextView::textDidChange()
{
    const QString text = m_container->textView()->toPlainText();
    const bool changed = text != m_text;
    m_text = text;
    m_container->refreshPlaceholderState();
    reportContentHeight();
    if (changed)
        Q_EMIT textChanged(m_text);
}

void RodaMultilineTextView::focusGained()
{
    if (m_hasReportedFocusForCurrentSession)
        return;
    m_hasReportedFocusForCurrentSession = true;
    if (m_configuration.onFocusGained)
        m_configuration.onFocusGained();
}

#include "moc_RodaMultilineTextView.cpp"
