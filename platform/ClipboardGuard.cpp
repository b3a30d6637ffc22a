#include "platform/ClipboardGuard.h"

#include <utility>

namespace {

QList<Pasteboard::ItemData> contentOf(const Pasteboard &pasteboard)
{
    QList<Pasteboard::ItemData> items;
    for (int index = 0; index < pasteboard.itemCount(); ++index) {
        Pasteboard::ItemData item;
        for (const QString &type : pasteboard.types(index)) {
            if (const std::optional<QByteArray> bytes = pasteboard.data(index, type))
                item.append({type, *bytes});
        }
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

} // namespace

ClipboardGuard::Loan::Loan(ClipboardGuard &guard)
    : m_guard(&guard)
{
}

ClipboardGuard::Loan::Loan(Loan &&other) noexcept
    : m_guard(std::exchange(other.m_guard, nullptr))
{
}

ClipboardGuard::Loan::~Loan()
{
    giveBack();
}

void ClipboardGuard::Loan::noteOwnChange()
{
    if (!m_guard)
        return;
    m_guard->m_ownChangeCount = m_guard->m_pasteboard.changeCount();
    m_guard->m_ownText = m_guard->m_pasteboard.text();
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

ClipboardGuard::Loan ClipboardGuard::borrow()
{
    Q_ASSERT(!m_lent);
    if (!m_saved || m_pasteboard.changeCount() != m_ownChangeCount) {
        m_saved = contentOf(m_pasteboard);
        m_changeCountAtSave = m_pasteboard.changeCount();
    } else {
        m_changeCountAtSave.reset();
    }
    m_lent = true;
    m_copyRequested = false;
    ++m_ticket;
    return Loan(*this);
}

ClipboardGuard::Restore ClipboardGuard::restore(quint64 ticket)
{
    if (ticket != m_ticket || m_lent)
        return Restore::Skipped;
    return restoreNow();
}

ClipboardGuard::Restore ClipboardGuard::giveBack()
{
    const Restore result = restoreNow();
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

ClipboardGuard::Restore ClipboardGuard::restoreNow()
{
    const std::optional<QList<Pasteboard::ItemData>> saved = std::exchange(m_saved, std::nullopt);
    if (!saved || m_pasteboard.changeCount() == m_changeCountAtSave)
        return Restore::Skipped;
    if (!m_copyRequested && m_pasteboard.changeCount() != m_ownChangeCount && m_pasteboard.text() != m_ownText)
        return Restore::KeptNewer;
    if (saved->isEmpty()) {
        m_pasteboard.clear();
        return Restore::Cleared;
    }
    // Written over, never emptied first: a clipboard manager would put something back meanwhile.
    if (!m_pasteboard.writeItems(*saved) || !m_pasteboard.holdsOwnContent())
        return Restore::NotRetaken;
    return Restore::Restored;
}

#include "moc_ClipboardGuard.cpp"
