#pragma once

#include "platform/Pasteboard.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <optional>

// The program's borrowing of the clipboard, shared by everything in it that uses the clipboard
// for itself (a paste, a copy of another application's selection): what the user had there is
// saved when the program takes the clipboard, and put back when the program is done with it.
//
// What the user has is read ahead (`prepare`, at the start of a dictation), without holding up
// the main thread, and kept for as long as the clipboard does not change. A borrow takes the
// clipboard only once that content is known: where it cannot be read in time (its owner is slow,
// or does not answer at all), the clipboard stays with its owner and the borrow gives up. A
// picture is kept in one format only.
//
// One loan at a time holds the clipboard; another waits for its turn. A loan that starts while
// the clipboard still holds the program's own content (an earlier paste whose restore is still
// pending, say) keeps what was saved before: the program's content is never taken for the user's.
// Content another application put there meanwhile is the user's and is never overwritten, unless
// it is the program's own text taken over by a clipboard manager. A loan during which nobody
// changed the clipboard leaves it alone. A loan ends by putting the user's content back at once,
// or, when another application still has to read the clipboard, by a restore that its holder asks
// for later; a later loan takes that restore over. Main thread; the pasteboard owns it.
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
        // Ends this loan, restoring at once, and takes the other one over.
        Loan &operator=(Loan &&other) noexcept;
        ~Loan();

        // The program has written the text (or emptied the clipboard, with none): what is there
        // now is the program's, not the user's.
        void noteOwnChange(std::optional<QString> writtenText);
        // The program asked another application to copy onto the clipboard: what arrives until
        // the loan ends is the program's too.
        void noteCopyRequested();
        // Ends the loan and restores at once. Content another application put there meanwhile
        // stays, as it cannot be told from the program's own without reading it.
        Restore giveBack();
        // Ends the loan, leaving the program's content for another application to read. The
        // ticket for `ClipboardGuard::restore`; absent when the loan had already ended.
        std::optional<quint64> giveBackLater();

    private:
        friend class ClipboardGuard;
        explicit Loan(ClipboardGuard &guard);

        QPointer<ClipboardGuard> m_guard;
    };

    // How long reading the user's content may take before it is given up.
    static constexpr std::chrono::milliseconds contentReadLimit{5000};
    // How long a restore waits for the text of a clipboard that changed hands since the paste.
    static constexpr std::chrono::milliseconds takeOverReadLimit{500};

    explicit ClipboardGuard(Pasteboard &pasteboard);

    // Whether a loan holds the clipboard now.
    bool isLent() const { return m_lent; }
    // Starts reading what the user has on the clipboard, unless that is known or being read
    // already, or the clipboard holds the program's own content.
    void prepare();
    // Waits for the clipboard's turn (a loan under way ends), then up to `limit` for the user's
    // content to be known, and lends the clipboard. Absent when the content could not be read in
    // that time, which leaves the clipboard with its owner, or when the guard went.
    static QCoro::Task<std::optional<Loan>> borrow(QPointer<ClipboardGuard> guard, std::chrono::milliseconds limit);
    // Restores what the loan of the ticket left, unless a later loan has taken it over. Where
    // another application changed the clipboard since, its text is read first: the program's
    // own text that a clipboard manager took over is replaced, anything else stays.
    static QCoro::Task<Restore> restore(QPointer<ClipboardGuard> guard, quint64 ticket);
    // The same at once, without reading: anything another application put there stays.
    Restore restoreAtOnce(quint64 ticket);

Q_SIGNALS:
    // A loan has ended: another may start.
    void returned();

private:
    // The user's content as read, or put back by the program, at a change count.
    struct KnownContent
    {
        int changeCount;
        Pasteboard::Content content;
    };

    static QCoro::Task<void> readUserContent(QPointer<ClipboardGuard> guard, int changeCount);
    // Whether a loan may start now: the user's content is known, or kept from before.
    bool canLend(int changeCount) const;
    bool holdsPendingOwnContent(int changeCount) const;
    Loan lend();
    // Whether another application changed the clipboard since the program's last change.
    bool changedByAnother() const;
    Restore giveBack();
    void giveBackLater();
    // `currentText` is what the clipboard holds now, where it was read.
    Restore restoreNow(const std::optional<QString> &currentText);

    Pasteboard &m_pasteboard;
    std::optional<KnownContent> m_userContent;
    // The change count at which the read under way began.
    std::optional<int> m_readingAt;
    // The user's content while the program has the clipboard; an empty list when they had none.
    std::optional<Pasteboard::Content> m_saved;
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
