#pragma once

#include "platform/Pasteboard.h"

#include <QObject>
#include <QPointer>

// The program's borrowing of the clipboard, shared by everything in it that uses the clipboard
// for itself (a paste, a copy of another application's selection): what the user had there is
// saved when the program takes the clipboard, and put back when the program is done with it.
//
// One loan at a time holds the clipboard; another waits for `returned`. A loan that starts while
// the clipboard still holds the program's own content (an earlier paste whose restore is still
// pending, say) keeps what was saved before: the program's content is never taken for the user's.
// Content another application put there meanwhile is the user's and is never overwritten, unless
// it is the program's own text taken over by a clipboard manager. A loan during which nobody
// changed the clipboard leaves it alone. A loan
// ends by putting the user's content back at once, or, when another application still has to
// read the clipboard, by a restore that its holder asks for later; a later loan takes that restore
// over. Main thread; the pasteboard owns it.
class ClipboardGuard : public QObject
{
    Q_OBJECT

public:
    // What a restore did.
    enum class Restore {
        // The saved content is back.
        Restored,
        // The user had nothing: the clipboard was emptied.
        Cleared,
        // Another application's content arrived since the program's last change, and stays.
        KeptNewer,
        // The saved content was written, but another application took the clipboard at once:
        // what it holds is not the user's.
        NotRetaken,
        // A later loan took this restore over, nothing was saved, or nobody changed the clipboard
        // during the loan.
        Skipped,
    };

    // One use of the clipboard. Ends, restoring at once, when destroyed unless ended before; does
    // nothing once the guard has gone.
    class Loan
    {
    public:
        Loan(Loan &&other) noexcept;
        Loan &operator=(Loan &&) = delete;
        ~Loan();

        // The program has changed the clipboard (written or cleared it): what is there now is
        // the program's, not the user's.
        void noteOwnChange();
        // The program asked another application to copy onto the clipboard: what arrives until
        // the loan ends is the program's too.
        void noteCopyRequested();
        // Ends the loan and restores at once.
        Restore giveBack();
        // Ends the loan, leaving the program's content for another application to read. The
        // ticket for `ClipboardGuard::restore`; absent when the loan had already ended.
        std::optional<quint64> giveBackLater();

    private:
        friend class ClipboardGuard;
        explicit Loan(ClipboardGuard &guard);

        QPointer<ClipboardGuard> m_guard;
    };

    explicit ClipboardGuard(Pasteboard &pasteboard);

    // Whether a loan holds the clipboard now.
    bool isLent() const { return m_lent; }
    // Starts a loan, which must not overlap another: saves the user's content unless the
    // clipboard still holds the program's own.
    Loan borrow();
    // Restores what the loan of the ticket left, unless a later loan has taken it over.
    Restore restore(quint64 ticket);

Q_SIGNALS:
    // A loan has ended: another may start.
    void returned();

private:
    Restore giveBack();
    void giveBackLater();
    Restore restoreNow();

    Pasteboard &m_pasteboard;
    // The user's content while the program has the clipboard; an empty list when they had none.
    std::optional<QList<Pasteboard::ItemData>> m_saved;
    // The change count when the user's content was saved; absent when the clipboard held the
    // program's own content then.
    std::optional<int> m_changeCountAtSave;
    int m_ownChangeCount = -1;
    // The text of the program's last change, which a clipboard manager may take over as it is.
    std::optional<QString> m_ownText;
    bool m_copyRequested = false;
    quint64 m_ticket = 0;
    bool m_lent = false;
};
