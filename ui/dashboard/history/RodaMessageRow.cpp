#include "ui/dashboard/history/RodaMessageRow.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/WrappedText.h"
#include "ui/dashboard/history/HistoryActionIcon.h"
#include "ui/dashboard/history/HistoryRetryHint.h"
#include "ui/widgets/ElidedTextLine.h"
#include "ui/widgets/HeightForWidthCache.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "dashboard/ScrollActivityStore.h"
#include "platform/Pasteboard.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using RowAction = historyrowactions::Action;

constexpr int rowSpacing = 12;
constexpr int bodyMaxLines = 5;
constexpr qreal bodyLineSpacing = 8;
constexpr int textMinHeight = 22;

QFont actionTitleFont()
{
    return viewstyle::systemFont(12);
}

struct ActionLook
{
    const char *asset;
    const char *symbol;
};

ActionLook look(RowAction action)
{
    switch (action) {
    case RowAction::copy:
        return {"icon_copy", "doc.on.doc"};
    case RowAction::feedback:
        return {"icon_feedback", "flag"};
    case RowAction::retry:
        return {"icon_retry", "arrow.clockwise"};
    case RowAction::remove:
        return {"icon_delete", "trash"};
    }
    return {"", ""};
}

// The record's text: wrapped, at most five lines, the last cut with an ellipsis.
class BodyText final : public QWidget
{
public:
    BodyText(const QString &text, const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_color(color)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return std::max(textMinHeight, textHeight(width)); }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    QSize minimumSizeHint() const override { return {0, textMinHeight}; }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange)
            m_textHeights.clear();
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const qreal used = wrappedTextHeight(m_text, font(), width(), bodyMaxLines, bodyLineSpacing);
        // Shorter than the minimum height: the text sits at the bottom.
        const qreal top = std::max<qreal>(0, height() - used);
        drawWrappedText(painter, m_text, font(), m_color, QRectF(0, top, width(), used), bodyMaxLines, bodyLineSpacing);
    }

private:
    int textHeight(int width) const
    {
        return m_textHeights.height(width, [this](int at) {
            return int(std::ceil(wrappedTextHeight(m_text, font(), at, bodyMaxLines, bodyLineSpacing)));
        });
    }

    const QString m_text;
    const QColor m_color;
    HeightForWidthCache m_textHeights;
};

// The grey bar in place of a withheld record's text.
class RiskBlockedBar final : public QWidget
{
public:
    explicit RiskBlockedBar(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(240, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(bar, dashboardpalette::historyRiskBlockedBarFill());
    }
};

// A button of the hover bar: its icon and title in the tertiary colour, no chrome.
class RowActionButton final : public QAbstractButton
{
public:
    RowActionButton(RowAction action, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(historyrowactions::title(action));
        setFont(actionTitleFont());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        const ActionLook icon = look(action);
        m_icon = new HistoryActionIcon(QString::fromLatin1(icon.asset), QString::fromLatin1(icon.symbol), {16, 16},
                                       dashboardpalette::contentTertiaryText(), this);
        setFixedSize(sizeHint());
        m_icon->move(0, (height() - m_icon->height()) / 2);
    }

    QSize sizeHint() const override { return {int(std::ceil(16 + 4 + QFontMetricsF(font()).horizontalAdvance(text()))), 22}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(dashboardpalette::contentTertiaryText());
        painter.drawText(QRectF(20, 0, width() - 20, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    HistoryActionIcon *m_icon = nullptr;
};

} // namespace

// The selection circle of batch mode: filled with a tick when selected, an outline otherwise.
class RodaMessageRow::Checkbox final : public QWidget
{
public:
    explicit Checkbox(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(20, 20);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(2, 2, 16, 16);
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(dashboardpalette::historySelectionAccent());
            painter.drawEllipse(circle);
            SymbolImage::paint(painter, QStringLiteral("checkmark"), circle.adjusted(4, 4, -4, -4), Qt::white);
        } else {
            painter.setPen(QPen(dashboardpalette::historyCheckboxBorder(), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    bool m_selected = false;
};

// The row's layout, which lets the row forget the heights it keeps whenever the layout is
// invalidated: a child changed its size or visibility, or the layout is about to be applied.
class RodaMessageRow::Layout final : public QHBoxLayout
{
public:
    explicit Layout(RodaMessageRow &row)
        : QHBoxLayout(&row)
        , m_heights(row.m_heights)
    {
    }

    void invalidate() override
    {
        m_heights.clear();
        QHBoxLayout::invalidate();
    }

private:
    HeightForWidthCache &m_heights;
};

RodaMessageRow::RodaMessageRow(const RodaMessage &message, bool canOfferFeedback, ScrollActivityStore &scrollActivity,
                               Pasteboard &pasteboard, Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
    , m_canOfferFeedback(canOfferFeedback)
    , m_scrollActivity(scrollActivity)
    , m_pasteboard(pasteboard)
    , m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("historyRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The row hears the pointer move over any of its children: after a scroll, that movement
    // rather than the entry before it is what shows the bar.
    setAttribute(Qt::WA_Hover);
    build();
    connect(&m_scrollActivity, &ScrollActivityStore::isScrollingChanged, this, [this](bool scrolling) {
        if (scrolling)
            setHovering(false);
        refreshActionBar();
        refreshRetryCursor();
    });
}

int RodaMessageRow::heightForWidth(int width) const
{
    return m_heights.height(width, [this](int at) { return QWidget::heightForWidth(at); });
}

void RodaMessageRow::build()
{
    auto *row = new Layout(*this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(rowSpacing);
    row->setAlignment(Qt::AlignTop);

    // The checkbox sits 12 down, 18 before the text (6 besides the row's spacing).
    m_checkboxCell = new QWidget(this);
    auto *checkboxLayout = new QVBoxLayout(m_checkboxCell);
    checkboxLayout->setContentsMargins(0, 12, 18 - rowSpacing, 0);
    m_checkbox = new Checkbox(m_checkboxCell);
    checkboxLayout->addWidget(m_checkbox);
    checkboxLayout->addStretch();
    m_checkboxCell->setVisible(false);
    row->addWidget(m_checkboxCell, 0, Qt::AlignTop);

    m_mainColumn = new QWidget(this);
    m_mainColumn->setObjectName(QStringLiteral("historyRowMain"));
    auto *column = new QVBoxLayout(m_mainColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (historyrowactions::isRetryableFailure(m_message)) {
        auto *hint = new QWidget(m_mainColumn);
        hint->setObjectName(QStringLiteral("retryHint"));
        hint->setMinimumHeight(textMinHeight);
        auto *hintRow = new QHBoxLayout(hint);
        hintRow->setContentsMargins(0, 0, 0, 0);
        hintRow->setSpacing(4);
        hintRow->addWidget(new HistoryActionIcon(QStringLiteral("icon_retry"), QStringLiteral("arrow.clockwise"), {16, 16},
                                                 dashboardpalette::contentTertiaryText(), hint),
                           0, Qt::AlignBottom);
        auto *hintText = new ElidedTextLine(historyretryhint::retryHintText(m_message.text), viewstyle::systemFont(14),
                                            dashboardpalette::contentTertiaryText(), hint);
        hintText->setObjectName(QStringLiteral("retryHintText"));
        hintRow->addWidget(hintText, 1, Qt::AlignBottom);
        column->addWidget(hint);
    } else if (m_message.isRiskBlocked) {
        column->addWidget(new RiskBlockedBar(m_mainColumn));
    } else {
        auto *body = new BodyText(
            m_message.text, m_message.isAnomaly ? dashboardpalette::contentTertiaryText() : dashboardpalette::contentBodyText(),
            m_mainColumn);
        body->setObjectName(QStringLiteral("historyRowText"));
        body->setFont(viewstyle::systemFont(14));
        column->addWidget(body);
    }
    auto *time = new ElidedTextLine(m_message.time, viewstyle::systemFont(12, QFont::Light),
                                    dashboardpalette::contentTertiaryText(), m_mainColumn);
    column->addWidget(time);
    row->addWidget(m_mainColumn, 1);

    m_actionCell = new QWidget(this);
    m_actionCell->setObjectName(QStringLiteral("historyRowActions"));
    m_actionLayout = new QHBoxLayout(m_actionCell);
    m_actionLayout->setContentsMargins(0, 0, 0, 0);
    m_actionLayout->setSpacing(16);
    row->addWidget(m_actionCell, 0, Qt::AlignTop);
    rebuildActionCell();
    refreshRetryCursor();
}

void RodaMessageRow::rebuildActionCell()
{
    while (QLayoutItem *item = m_actionLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<Action> actions = historyrowactions::barActions(m_message, m_canOfferFeedback);
    QList<qreal> widths;
    const QFontMetricsF metrics(actionTitleFont());
    m_actionLayout->addStretch();
    for (Action action : actions) {
        const QString title = historyrowactions::title(action);
        widths.append(title.isEmpty() ? 0 : metrics.horizontalAdvance(title));
        auto *button = new RowActionButton(action, m_actionCell);
        button->setObjectName(QStringLiteral("historyRowAction-%1").arg(int(action)));
        connect(button, &QAbstractButton::clicked, this, [this, action] { perform(action); });
        m_actionLayout->addWidget(button);
    }
    // In batch mode the bar's place stays reserved, empty.
    m_actionCell->setFixedSize(int(historyrowactions::actionBarWidth(widths)), 22);
    refreshActionBar();
}

void RodaMessageRow::setSelectionMode(bool selectionMode)
{
    if (m_selectionMode == selectionMode)
        return;
    m_selectionMode = selectionMode;
    m_checkboxCell->setVisible(selectionMode);
    refreshActionBar();
    refreshRetryCursor();
}

void RodaMessageRow::setSelected(bool selected)
{
    if (m_isSelected == selected)
        return;
    m_isSelected = selected;
    m_checkbox->setSelected(selected);
}

bool RodaMessageRow::isActionBarShown() const
{
    return !m_selectionMode && m_isHovering && !m_scrollActivity.isScrolling();
}

QList<RodaMessageRow::Action> RodaMessageRow::contextMenuActions() const
{
    return historyrowactions::contextMenuActions(m_message, m_canOfferFeedback);
}

void RodaMessageRow::refreshActionBar()
{
    const bool shown = isActionBarShown();
    for (QAbstractButton *button : m_actionCell->findChildren<QAbstractButton *>())
        button->setVisible(shown);
}

void RodaMessageRow::refreshRetryCursor()
{
    const bool clickable = historyrowactions::isRetryableFailure(m_message) && !m_selectionMode
        && !m_scrollActivity.isScrolling();
    if (clickable)
        m_mainColumn->setCursor(Qt::PointingHandCursor);
    else
        m_mainColumn->unsetCursor();
}

void RodaMessageRow::perform(Action action)
{
    switch (action) {
    case Action::copy:
        copy();
        break;
    case Action::feedback:
        if (m_canOfferFeedback)
            m_callbacks.onFeedbackRequested();
        break;
    case Action::retry:
        if (historyrowactions::isRetryableFailure(m_message))
            retry();
        break;
    case Action::remove:
        m_callbacks.onDeleteRequested();
        break;
    }
}

void RodaMessageRow::copy()
{
    if (m_message.isRiskBlocked)
        return;
    m_pasteboard.writeText(m_callbacks.fullTextProvider());
    m_callbacks.onCopy();
}

void RodaMessageRow::retry()
{
    m_callbacks.onRetry(m_message.requestID);
    // The hand-over runs once the caller's reaction to the retry has finished.
    QTimer::singleShot(0, [handOver = m_callbacks.retryFailedDictation, id = m_message.id] { handOver(id); });
}

void RodaMessageRow::setHovering(bool hovering)
{
    if (m_isHovering == hovering)
        return;
    m_isHovering = hovering;
    refreshActionBar();
}

bool RodaMessageRow::isHoverFrozen() const
{
    return m_selectionMode || m_scrollActivity.isScrolling();
}

void RodaMessageRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Content scrolled under a resting pointer does not count as the pointer entering. Qt sends
    // a real entry before the movement that caused it, so that movement shows the bar instead.
    if (!isHoverFrozen() && m_scrollActivity.acceptsHover())
        setHovering(true);
}

bool RodaMessageRow::event(QEvent *event)
{
    // While a button pressed in the row is held, movements outside the row come here too.
    if (event->type() == QEvent::HoverMove && !isHoverFrozen()
        && rect().contains(static_cast<QHoverEvent *>(event)->position().toPoint()))
        setHovering(true);
    return QWidget::event(event);
}

void RodaMessageRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!isHoverFrozen())
        setHovering(false);
}

void RodaMessageRow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    setHovering(false);
}

bool RodaMessageRow::isInRetryColumn(const QPoint &position) const
{
    return historyrowactions::isRetryableFailure(m_message) && m_mainColumn->geometry().contains(position);
}

void RodaMessageRow::mousePressEvent(QMouseEvent *event)
{
    m_isPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void RodaMessageRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = m_isPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_isPressed = false;
    if (!tapped)
        return;
    if (m_selectionMode)
        m_callbacks.onToggleSelection();
    else if (isInRetryColumn(event->position().toPoint()))
        retry();
}

void RodaMessageRow::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_selectionMode)
        return;
    // A history change can replace the row while its menu is open: the menu is not the row's
    // child and runs no loop of its own, and it closes when the row goes.
    auto *menu = new QMenu(window());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("historyRowContextMenu"));
    for (Action action : contextMenuActions()) {
        if (action == Action::remove)
            menu->addSeparator();
        menu->addAction(historyrowactions::title(action), this, [this, action] { perform(action); });
    }
    connect(this, &QObject::destroyed, menu, &QWidget::close);
    menu->popup(event->globalPos());
}

#include "moc_RodaMessageRow.cpp"
