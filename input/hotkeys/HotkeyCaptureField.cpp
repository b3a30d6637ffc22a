#include "input/hotkeys/HotkeyCaptureField.h"

#include "core/Localization.h"
#include "platform/GlobalKeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace {

constexpr qreal cornerRadius = 8;
constexpr qreal padding = 12;
constexpr qreal capHeight = 24;
constexpr qreal capPadding = 8;
constexpr qreal capSpacing = 6;

QColor grey(qreal level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

const QColor accent = QColor::fromRgbF(0.98f, 0.48f, 0.28f);

QFont fontOf(const QWidget &widget, int pixelSize, QFont::Weight weight)
{
    QFont font = widget.font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

bool isMousePress(const QEvent &event)
{
    return event.type() == QEvent::MouseButtonPress || event.type() == QEvent::NonClientAreaMouseButtonPress;
}

} // namespace

HotkeyCaptureField::HotkeyCaptureField(GlobalKeyboard &keyboard, QWidget *parent)
    : QWidget(parent)
    , m_keyboard(keyboard)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

HotkeyCaptureField::~HotkeyCaptureField()
{
    stopWatching();
}

void HotkeyCaptureField::setActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    m_coordinator.restart();
    if (active) {
        startWatching();
        // Asked from the event loop, so that a field made active while being built or shown
        // still gets the focus once it is in its window.
        QTimer::singleShot(0, this, [this] {
            if (m_isActive)
                setFocus(Qt::OtherFocusReason);
        });
    } else {
        stopWatching();
        if (hasFocus())
            clearFocus();
    }
    update();
    Q_EMIT isActiveChanged(active);
}

void HotkeyCaptureField::setShortcut(const HotkeyDescriptor &shortcut)
{
    m_shortcut = shortcut;
    update();
}

QSize HotkeyCaptureField::sizeHint() const
{
    return {240, 40};
}

bool HotkeyCaptureField::event(QEvent *event)
{
    if (!m_isActive)
        return QWidget::event(event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Every key belongs to the recording, not to the window's shortcuts or focus chain.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto &keyEvent = static_cast<const QKeyEvent &>(*event);
        // Qt reports a held key as repeated releases and presses; only real ones count.
        if (!keyEvent.isAutoRepeat()) {
            if (const std::optional<KeyEvent> translated = m_keyboard.keyEventOf(keyEvent))
                handle(*translated);
        }
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

bool HotkeyCaptureField::eventFilter(QObject *watched, QEvent *event)
{
    // Judged by the widget clicked, not by screen position: another window may lie over the
    // field. The window that carries a click to its widget sees it first and is passed over.
    if (m_isActive && isMousePress(*event) && watched->isWidgetType() && watched != this)
        report({HotkeyCaptureOutcome::Kind::Cancelled, std::nullopt});
    return QWidget::eventFilter(watched, event);
}

void HotkeyCaptureField::mousePressEvent(QMouseEvent *event)
{
    // Kept here, so that the click does not travel on to the parent, which would count as outside.
    event->accept();
}

void HotkeyCaptureField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_isActive)
        setFocus(Qt::OtherFocusReason);
}

void HotkeyCaptureField::startWatching()
{
    // Without the session's keys (no trust, or no way to listen) the field's own keys still work.
    m_sessionKeys = m_keyboard.listen(KeyEvent::Type::KeyDown | KeyEvent::Type::KeyUp | KeyEvent::Type::FlagsChanged,
                                      [this](const KeyEvent &event) { handle(event); });
    if (!m_watchesClicks) {
        qApp->installEventFilter(this);
        m_watchesClicks = true;
    }
}

void HotkeyCaptureField::stopWatching()
{
    m_sessionKeys.reset();
    if (m_watchesClicks) {
        qApp->removeEventFilter(this);
        m_watchesClicks = false;
    }
}

void HotkeyCaptureField::handle(const KeyEvent &event)
{
    if (!m_isActive)
        return;
    const std::optional<HotkeyCaptureOutcome> outcome = m_coordinator.handle(event, m_allowsFnOnly);
    update();
    if (outcome)
        report(*outcome);
}

void HotkeyCaptureField::report(const HotkeyCaptureOutcome &outcome)
{
    using Kind = HotkeyCaptureOutcome::Kind;
    // A receiver may delete the field.
    const QPointer<HotkeyCaptureField> self(this);
    switch (outcome.kind) {
    case Kind::Captured:
        Q_EMIT captured(*outcome.descriptor);
        break;
    case Kind::InvalidCombination:
        Q_EMIT invalidCombination();
        break;
    case Kind::TooManyKeys:
        Q_EMIT tooManyKeys();
        break;
    case Kind::ReservedShortcut:
        Q_EMIT reservedShortcut(*outcome.descriptor);
        break;
    case Kind::Cancelled:
        Q_EMIT cancelled();
        break;
    }
    if (self && outcome.endsRecording())
        setActive(false);
}

QStringList HotkeyCaptureField::shownKeys() const
{
    if (!m_isActive)
        return m_shortcut.displayComponents();
    if (const std::optional<HotkeyDescriptor> pending = m_coordinator.pendingDescriptor())
        return pending->displayComponents();
    if (m_coordinator.isFnPending())
        return HotkeyDescriptor::fnKey().displayComponents();
    return {};
}

QString HotkeyCaptureField::shownText() const
{
    if (!m_isActive)
        return localizedString(QStringLiteral("hotkey_capture_not_set"));
    if (shownKeys().isEmpty())
        return localizedString(QStringLiteral("hotkey_capture_press_keys"));
    return localizedString(QStringLiteral("hotkey_capture_release_to_finish"));
}

void HotkeyCaptureField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(shape, m_isActive ? QColor(Qt::white) : grey(0.96));
    painter.setPen(QPen(m_isActive ? accent : grey(0.88), m_isActive ? 1.5 : 1));
    painter.drawPath(shape);

    const QStringList keys = shownKeys();
    qreal x = box.left() + padding;
    painter.setFont(fontOf(*this, 13, QFont::Medium));
    for (const QString &key : keys) {
        const qreal width = qMax(capHeight, painter.fontMetrics().horizontalAdvance(key) + 2 * capPadding);
        const QRectF cap(x, box.center().y() - capHeight / 2, width, capHeight);
        QPainterPath capShape;
        capShape.addRoundedRect(cap, 5, 5);
        painter.fillPath(capShape, m_isActive ? grey(0.94) : QColor(Qt::white));
        painter.setPen(QPen(grey(0.84), 1));
        painter.drawPath(capShape);
        painter.setPen(grey(0.12));
        painter.drawText(cap, Qt::AlignCenter, key);
        x += width + capSpacing;
    }

    // With caps shown the text is a hint beside them; idle with a shortcut it is not needed.
    if (!keys.isEmpty() && !m_isActive)
        return;
    painter.setFont(fontOf(*this, 13, QFont::Normal));
    painter.setPen(grey(0.55));
    const QRectF textBox(x, box.top(), box.right() - padding - x, box.height());
    painter.drawText(textBox, Qt::AlignVCenter | (keys.isEmpty() ? Qt::AlignLeft : Qt::AlignRight),
                     painter.fontMetrics().elidedText(shownText(), Qt::ElideRight, int(textBox.width())));
}

#include "moc_HotkeyCaptureField.cpp"
