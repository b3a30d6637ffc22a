#include "platform/ClipboardGuard.h"

#include "async/Sleep.h"
#include "platform/PasteboardText.h"

#include <QDeadlineTimer>

#include <utility>

using namespace std::chrono_literals;

namespace {

// How often a borrow looks again whether its turn has come and the user's content is known.
constexpr auto borrowPollInterval = 5ms;

} // namespace

ClipboardGuard::Loan::Loan(ClipboardGuard &guard)
    : m_guard(&guard)
{
}

ClipboardGuard::Loan::Loan(Loan &&other) noexcept
    : m_guard(std::exchange(other.m_guard, nullptr))
{
}

ClipboardGuard::Loan &ClipboardGuard::Loan::operator=(Loan &&other) noexcept
{
    if (this != &other) {
        giveBack();
        m_guard = std::exchange(other.m_guard, nullptr);
    }
    return *this;
}

ClipboardGuard::Loan::~Loan()
{
    giveBack();
}

void ClipboardGuard::Loan::noteOwnChange(std::optional<QString> writtenText)
{
    if (!m_guard)
        return;
    m_guard->m_ownChangeCount = m_guard->m_pasteboard.changeCount();
    m_guard->m_ownText = std::move(writtenText);
}

void ClipboardGuard::Loan::noteCopyRequested()
{
    if (m_guard)
        m_guard->m_copyRequested = true;
}

ClipboardGuard::Restore ClipboardGuard::Loan::giveBack()
{
    const QPointer<ClipboardGuard> guard = std::exchange(m_guard, nullptr);
    return guard ? guard->giveBack() : Restore::Skipped;
}

std::optional<quint64> ClipboardGuard::Loan::giveBackLater()
{
    const QPointer<ClipboardGuard> guard = std::exchange(m_guard, nullptr);
    if (!guard)
        return std::nullopt;
    guard->giveBackLater();
    return guard->m_ticket;
}

ClipboardGuard::ClipboardGuard(Pasteboard &pasteboard)
    : m_pasteboard(pasteboard)
{
}

void ClipboardGuard::prepare()
{
    const int changeCount = m_pasteboard.changeCount();
    if (canLend(changeCount) || m_readingAt == changeCount)
        return;
    m_readingAt = changeCount;
    readUserContent(this, changeCount);
}

QCoro::Task<void> ClipboardGuard::readUserContent(QPointer<ClipboardGuard> guard, int changeCount)
{
    QCoro::Task<std::optional<Pasteboard::Content>> reading = guard->m_pasteboard.read(Pasteboard::ReadScope::Everything,
                                                                                       contentReadLimit);
    std::optional<Pasteboard::Content> content = co_await std::move(reading);
    // The pasteboard owns the guard: both are there, or neither.
    if (!guard)
        co_return;
    if (guard->m_readingAt == changeCount)
        guard->m_readingAt.reset();
    // What was read is the user's only while the clipboard has not changed since the read began.
    if (content && guard->m_pasteboard.changeCount() == changeCount)
        guard->m_userContent = KnownContent{changeCount, std::move(*content)};
}

QCoro::Task<std::optional<ClipboardGuard::Loan>> ClipboardGuard::borrow(QPointer<ClipboardGuard> guard,
                                                                        std::chrono::milliseconds limit)
{
    // The limit counts from the turn: another loan's time is not the content's.
    std::optional<QDeadlineTimer> deadline;
    while (guard) {
        if (!guard->m_lent) {
            if (guard->canLend(guard->m_pasteboard.changeCount()))
                co_return guard->lend();
            if (!deadline)
                deadline = QDeadlineTimer(limit);
            if (deadline->hasExpired())
                co_return std::nullopt;
            guard->prepare();
        }
        co_await async::sleepFor(borrowPollInterval);
    }
    co_return std::nullopt;
}

bool ClipboardGuard::canLend(int changeCount) const
{
    return holdsPendingOwnContent(changeCount) || (m_userContent && m_userContent->changeCount == changeCount);
}

bool ClipboardGuard::holdsPendingOwnContent(int changeCount) const
{
    return m_saved && changeCount == m_ownChangeCount;
}

ClipboardGuard::Loan ClipboardGuard::lend()
{
    const int changeCount = m_pasteboard.changeCount();
    if (holdsPendingOwnContent(changeCount)) {
        m_changeCountAtSave.reset();
    } else {
        m_saved = m_userContent->content;
        m_changeCountAtSave = changeCount;
    }
    m_lent = true;
    m_copyRequested = false;
    ++m_ticket;
    return Loan(*this);
}

QCoro::Task<ClipboardGuard::Restore> ClipboardGuard::restore(QPointer<ClipboardGuard> guard, quint64 ticket)
{
    const auto current = [&guard, ticket] { return guard && ticket == guard->m_ticket && !guard->m_lent; };
    if (!current())
        co_return Restore::Skipped;
    std::optional<QString> currentText;
    if (guard->changedByAnother()) {
        QCoro::Task<std::optional<Pasteboard::Content>> reading = guard->m_pasteboard.read(Pasteboard::ReadScope::Text,
                                                                                           takeOverReadLimit);
        const std::optional<Pasteboard::Content> content = co_await std::move(reading);
        if (!current())
            co_return Restore::Skipped;
        currentText = content ? PasteboardText::read(*content) : std::nullopt;
    }
    co_return guard->restoreNow(currentText);
}

ClipboardGuard::Restore ClipboardGuard::restoreAtOnce(quint64 ticket)
{
    if (ticket != m_ticket || m_lent)
        return Restore::Skipped;
    return restoreNow(std::nullopt);
}

bool ClipboardGuard::changedByAnother() const
{
    const int changeCount = m_pasteboard.changeCount();
    return m_saved && !m_copyRequested && changeCount != m_changeCountAtSave && changeCount != m_ownChangeCount;
}

ClipboardGuard::Restore ClipboardGuard::giveBack()
{
    const Restore result = restoreNow(std::nullopt);
    m_copyRequested = false;
    m_lent = false;
    Q_EMIT returned();
    return result;
}

void ClipboardGuard::giveBackLater()
{
    if (std::exchange(m_copyRequested, false))
        m_ownChangeCount = m_pasteboard.changeCount();
    m_lent = false;
    Q_EMIT returned();
}

ClipboardGuard::Restore ClipboardGuard::restoreNow(const std::optional<QString> &currentText)
{
    if (changedByAnother() && (!currentText || currentText != m_ownText)) {
        m_saved.reset();
        return Restore::KeptNewer;
    }
    const std::optional<Pasteboard::Content> saved = std::exchange(m_saved, std::nullopt);
    if (!saved || m_pasteboard.changeCount() == m_changeCountAtSave)
        return Restore::Skipped;
    if (saved->isEmpty()) {
        m_pasteboard.clear();
        m_userContent = KnownContent{m_pasteboard.changeCount(), {}};
        return Restore::Cleared;
    }
    // Written over, never emptied first: a clipboard manager would put something back meanwhile.
    if (!m_pasteboard.writeItems(*saved) || !m_pasteboard.holdsOwnContent())
        return Restore::NotRetaken;
    // Put back by the program, it is known without reading it again.
    m_userContent = KnownContent{m_pasteboard.changeCount(), *saved};
    return Restore::Restored;
}

#include "moc_ClipboardGuard.cpp"
