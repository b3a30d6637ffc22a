#pragma once

#include "dashboard/DelayedCalls.h"

#include <QObject>
#include <QUuid>

#include <chrono>

// The history list's own part of the window state: the header's action menu (open, and whether a
// click outside it may close it yet), whether the user has reached the rows that page in more
// history, and where the home page is scrolled (which pins the history header). Both headers of
// the history, the one in the list and the pinned one, share it. Main thread only.
class HistoryPanelState : public QObject
{
    Q_OBJECT

public:
    // How long after opening a click outside the menu leaves it open: the click that opened it
    // must not close it again.
    static constexpr std::chrono::milliseconds dismissArmDelay{180};

    explicit HistoryPanelState(DelayedCalls &delays, QObject *parent = nullptr);

    bool isHistoryActionMenuPresented() const { return m_isHistoryActionMenuPresented; }
    bool isHistoryActionMenuDismissArmed() const { return m_isHistoryActionMenuDismissArmed; }
    const QUuid &historyActionMenuDismissArmToken() const { return m_historyActionMenuDismissArmToken; }
    // Each opening disarms the outside click and arms it dismissArmDelay later, unless the menu was
    // closed or opened again since.
    void setHistoryActionMenuPresented(bool presented);
    // A click outside the open menu: closes it once armed.
    void dismissHistoryActionMenuFromOutside();

    bool hasUnlockedHistoryPagination() const { return m_hasUnlockedHistoryPagination; }
    // True only for the call that unlocked it.
    bool unlockHistoryPagination();

    // Kept by the home page as it scrolls and folds its statistics.
    double homeScrollOffsetFromTop() const { return m_homeScrollOffsetFromTop; }
    bool isStatsCollapsed() const { return m_isStatsCollapsed; }
    void setHomeScroll(double offsetFromTop, bool isStatsCollapsed);

Q_SIGNALS:
    void changed();
    // The home page scrolled or folded its statistics; also emitted with changed().
    void homeScrollChanged();

private:
    void armDismissLater();

    DelayedCalls &m_delays;
    bool m_isHistoryActionMenuPresented = false;
    bool m_isHistoryActionMenuDismissArmed = false;
    QUuid m_historyActionMenuDismissArmToken = QUuid::createUuid();
    bool m_hasUnlockedHistoryPagination = false;
    double m_homeScrollOffsetFromTop = 0;
    bool m_isStatsCollapsed = false;
};
