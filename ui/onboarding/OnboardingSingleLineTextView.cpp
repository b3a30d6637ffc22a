#include "ui/onboarding/OnboardingSingleLineTextView.h"

#include "ui/widgets/PassthroughTextField.h"
#include "ui/widgets/ViewStyle.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStackedLayout>

namespace {

const QColor textColor = QColor::fromRgbF(0.16, 0.16, 0.16);
const QColor placeholderColor = QColor::fromRgbF(0.62, 0.62, 0.62);

// Tells, after each input-method event it has handled, whether text is still being composed.
class CompositionAwareLineEdit final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    std::function<void(bool composing)> onComposition;

protected:
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        QLineEdit::inputMethodEvent(event);
        if (onComposition)
            onComposition(!event->preeditString().isEmpty());
    }
};

} // namespace

OnboardingSingleLineTextView::OnboardingSingleLineTextView(const QString &placeholder, QWidget *parent)
    : QWidget(parent)
    , m_editor(new CompositionAwareLineEdit(this))
    , m_placeholder(new PassthroughTextField(placeholder, this))
{
    m_editor->setFrame(false);
    m_editor->setFont(viewstyle::systemFont(14));
    m_editor->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    viewstyle::setTextColor(*m_editor, textColor);
    m_editor->installEventFilter(this);
    m_placeholder->setFont(viewstyle::systemFont(14));
    m_placeholder->setWordWrap(false);
    viewstyle::setTextColor(*m_placeholder, placeholderColor);
    auto *layout = new QStackedLayout(this);
    layout->setStackingMode(QStackedLayout::StackAll);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_placeholder);
    layout->addWidget(m_editor);
    m_placeholder->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_placeholder->raise();
    setFocusProxy(m_editor);
    static_cast<CompositionAwareLineEdit *>(m_editor)->onComposition = [this](bool composing) {
        m_composing = composing;
        updatePlaceholderVisibility();
    };
    // Typed, pasted and dictated text alike.
    connect(m_editor, &QLineEdit::textChanged, this, [this](const QString &text) {
        updatePlaceholderVisibility();
        Q_EMIT textEdited(text);
    });
    updatePlaceholderVisibility();
}

QString OnboardingSingleLineTextView::text() const
{
    return m_editor->text();
}

void OnboardingSingleLineTextView::setText(const QString &text)
{
    if (m_composing || m_editor->text() == text)
        return;
    m_editor->setText(text);
}

bool OnboardingSingleLineTextView::isComposing() const
{
    return m_composing;
}

void OnboardingSingleLineTextView::setFocused(bool focused)
{
    m_wantsFocus = focused;
    if (focused && !m_editor->hasFocus() && window()->isVisible()) {
        window()->activateWindow();
        m_editor->setFocus(Qt::OtherFocusReason);
    } else if (!focused && m_editor->hasFocus()) {
        m_editor->clearFocus();
    }
}

bool OnboardingSingleLineTextView::isPlaceholderVisible() const
{
    return m_placeholder->isVisibleTo(const_cast<OnboardingSingleLineTextView *>(this));
}

void OnboardingSingleLineTextView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_wantsFocus && !m_editor->hasFocus())
        m_editor->setFocus(Qt::OtherFocusReason);
}

bool OnboardingSingleLineTextView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
        break;
    }
    case QEvent::FocusIn:
        Q_EMIT focusChanged(true);
        break;
    case QEvent::FocusOut:
        Q_EMIT focusChanged(false);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void OnboardingSingleLineTextView::updatePlaceholderVisibility()
{
    const bool blank = m_placeholder->text().trimmed().isEmpty();
    m_placeholder->setVisible(!blank && m_editor->text().isEmpty() && !m_composing);
}

#include "moc_OnboardingSingleLineTextView.cpp"
