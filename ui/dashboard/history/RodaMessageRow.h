#pragma once

#include "ui/dashboard/history/HistoryRowActions.h"
#include "ui/widgets/HeightForWidthCache.h"

#include "dashboard/RodaMessage.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Pasteboard;
class QHBoxLayout;
class ScrollActivityStore;

// One record of the history list: its text (a grey bar for a record the service withheld, a
// retry hint for a failed transcription), its time, a checkbox in batch mode, and its actions in
// a bar that shows while the pointer rests on the row and in its context menu. The row copies to
// the pasteboard and hands retries over itself; everything else goes to its callbacks.
class RodaMessageRow final : public QWidget
{
    Q_OBJECT

public:
    using Action = historyrowactions::Action;

    struct Callbacks
    {
        std::function<void()> onToggleSelection;
        std::function<void()> onDeleteRequested;
        std::function<void()> onFeedbackRequested;
        std::function<void()> onCopy; // after the text is on the pasteboard
        std::function<void(const std::optional<QString> &requestID)> onRetry;
        // The text Copy puts on the pasteboard.
        std::function<QString()> fullTextProvider;
        // Hands the record to the dictation coordinator; run after onRetry has returned.
        std::function<void(const QUuid &historyID)> retryFailedDictation;
    };

    RodaMessageRow(const RodaMessage &message, bool canOfferFeedback, ScrollActivityStore &scrollActivity, Pasteboard &pasteboard,
                   Callbacks callbacks, QWidget *parent = nullptr);

    const RodaMessage &message() const { return m_message; }
    bool canOfferFeedback() const { return m_canOfferFeedback; }
    void setSelectionMode(bool selectionMode);
    void setSelected(bool selected);
    bool isSelectionMode() const { return m_selectionMode; }
    bool isSelected() const { return m_isSelected; }
    bool isHovering() const { return m_isHovering; }
    // The hover bar is visible.
    bool isActionBarShown() const;
    QList<Action> contextMenuActions() const;

    // What a bar button or context-menu item does.
    void perform(Action action);

    // Kept per width until something in the row changes its layout.
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    class Checkbox;
    class Layout;

    void build();
    void rebuildActionCell();
    // In batch mode and while the list scrolls the pointer changes nothing.
    bool isHoverFrozen() const;
    void setHovering(bool hovering);
    void refreshActionBar();
    void refreshRetryCursor();
    void copy();
    void retry();
    bool isInRetryColumn(const QPoint &position) const;

    const RodaMessage m_message;
    const bool m_canOfferFeedback;
    ScrollActivityStore &m_scrollActivity;
    Pasteboard &m_pasteboard;
    const Callbacks m_callbacks;
    bool m_selectionMode = false;
    bool m_isSelected = false;
    bool m_isHovering = false;
    bool m_isPressed = false;

    QWidget *m_checkboxCell = nullptr;
    Checkbox *m_checkbox = nullptr;
    QWidget *m_mainColumn = nullptr;
    QWidget *m_actionCell = nullptr;
    QHBoxLayout *m_actionLayout = nullptr;
    HeightForWidthCache m_heights;
};
