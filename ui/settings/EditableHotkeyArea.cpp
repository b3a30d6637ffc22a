#include "ui/settings/EditableHotkeyArea.h"

#include "ui/settings/HotkeyTooltipIconButton.h"
#include "ui/settings/SettingsPalette.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal contentInset = 18;
constexpr qreal cornerRadius = 8;
constexpr qreal tokenSpacing = 6;
constexpr qreal plusBox = 8;
constexpr QSizeF caretSize(2, 17);
constexpr QSizeF dividerSize(1, 22);
constexpr int iconButtonWidth = 26;

QFont tokenFont()
{
    return viewstyle::systemFont(14, QFont::DemiBold);
}

} // namespace

EditableHotkeyArea::EditableHotkeyArea(HotkeyTooltipState &tooltips, QWidget *parent)
    : QWidget(parent)
    , m_tooltips(tooltips)
{
    setFixedSize(fieldSize);
    setCursor(Qt::PointingHandCursor);
    m_caretBlink.setDuration(1200);
    m_caretBlink.setKeyValueAt(0, 1.0);
    m_caretBlink.setKeyValueAt(0.5, 0.0);
    m_caretBlink.setKeyValueAt(1, 1.0);
    m_caretBlink.setEasingCurve(QEasingCurve::InOutQuad);
    m_caretBlink.setLoopCount(-1);
    connect(&m_caretBlink, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_caretOpacity = value.toReal();
        update();
    });
}

void EditableHotkeyArea::setState(const State &state)
{
    if (m_state == state)
        return;
    const bool wasRecording = m_state.isRecording;
    m_state = state;
    setFixedSize(widthForState(), fieldSize.height());
    rebuildIconButton();
    updateCaret(wasRecording);
    update();
}

void EditableHotkeyArea::updateCaret(bool wasRecording)
{
    if (wasRecording == m_state.isRecording)
        return;
    m_caretBlink.stop();
    m_caretOpacity = 1;
    if (m_state.isRecording)
        m_caretBlink.start();
}

void EditableHotkeyArea::rebuildIconButton()
{
    delete m_iconButton;
    m_iconButton = nullptr;
    if (!m_state.isEnabled)
        return;
    if (m_state.isRecording) {
        m_iconButton = new HotkeyTooltipIconButton(
            QStringLiteral("retry"), QStringLiteral("arrow.counterclockwise"),
            localizedString(QStringLiteral("roda_dashboard_hotkey_restore_default_settings")), HotkeyTooltipDirection::right,
            m_tooltips, this);
        connect(m_iconButton, &QAbstractButton::clicked, this, &EditableHotkeyArea::resetToDefaultRequested);
    } else if (!m_state.isDisabled && !m_state.tokens.isEmpty() && m_state.offersDisable) {
        m_iconButton = new HotkeyTooltipIconButton(QStringLiteral("cancel"), QStringLiteral("xmark"),
                                                   localizedString(QStringLiteral("roda_dashboard_hotkey_disable_shortcuts")),
                                                   HotkeyTooltipDirection::right, m_tooltips, this);
        connect(m_iconButton, &QAbstractButton::clicked, this, &EditableHotkeyArea::disableRequested);
    } else {
        return;
    }
    m_iconButton->move(width() - int(contentInset) - iconButtonWidth, 0);
    m_iconButton->show();
}

void EditableHotkeyArea::mousePressEvent(QMouseEvent *event)
{
    // The whole area left of the icon part takes the click, also while recording.
    if (m_state.isEnabled && event->button() == Qt::LeftButton)
        Q_EMIT startRecordingRequested();
    event->accept();
}

void EditableHotkeyArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_state.isEnabled ? 1.0 : 0.6);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(settingspalette::fieldBorder, 1));
    painter.setBrush(settingspalette::fieldBackground);
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);

    qreal contentRight = width() - contentInset;
    if (m_iconButton) {
        contentRight = m_iconButton->x() - dividerSize.width();
        painter.fillRect(QRectF(QPointF(contentRight, (height() - dividerSize.height()) / 2), dividerSize),
                         settingspalette::fieldDivider);
    }
    const QRectF content(contentInset, 0, contentRight - contentInset, height());
    painter.save();
    painter.setClipRect(content);
    if (m_state.isRecording) {
        QColor caret = settingspalette::token;
        caret.setAlphaF(m_caretOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(caret);
        painter.drawRoundedRect(QRectF(QPointF(content.left() - 1, (height() - caretSize.height()) / 2), caretSize), 1, 1);
    } else if (m_state.isDisabled) {
        painter.setPen(settingspalette::placeholder);
        painter.setFont(viewstyle::systemFont(14));
        painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, m_state.placeholder);
    } else {
        paintTokens(painter, content);
    }
    painter.restore();
}

int EditableHotkeyArea::widthForState() const
{
    if (m_state.isRecording || m_state.isDisabled)
        return fieldSize.width();
    const QFontMetricsF metrics(tokenFont());
    qreal tokens = 0;
    for (const HotkeyToken &token : m_state.tokens) {
        const QString text = token.shownText();
        const bool boxed = token.kind == HotkeyToken::Kind::separator && text == QStringLiteral("+");
        tokens += (boxed ? plusBox : metrics.horizontalAdvance(text)) + tokenSpacing;
    }
    const bool hasIconButton = m_state.isEnabled && !m_state.tokens.isEmpty() && m_state.offersDisable;
    const qreal trailing = hasIconButton ? dividerSize.width() + iconButtonWidth + contentInset : contentInset;
    return std::max(fieldSize.width(), int(std::ceil(contentInset + tokens + trailing)));
}

void EditableHotkeyArea::paintTokens(QPainter &painter, const QRectF &area) const
{
    painter.setFont(tokenFont());
    painter.setPen(settingspalette::token);
    const QFontMetricsF metrics(tokenFont());
    qreal x = area.left();
    for (const HotkeyToken &token : m_state.tokens) {
        const QString text = token.shownText();
        const bool boxed = token.kind == HotkeyToken::Kind::separator && text == QStringLiteral("+");
        const qreal width = boxed ? plusBox : metrics.horizontalAdvance(text);
        const QRectF box(x, boxed ? (height() - plusBox) / 2 : area.top(), width, boxed ? plusBox : area.height());
        painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
        x += width + tokenSpacing;
    }
}

#include "moc_EditableHotkeyArea.cpp"
