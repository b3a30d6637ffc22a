#pragma once

#include "platform/SelectionHolders.h"

// The selections' holders as a test sets them. A watch lists the `clipboardTakers` noted since it
// began.
class FakeSelectionHolders final : public SelectionHolders
{
public:
    std::optional<qint32> primaryHolder() override { return primary; }
    QCoro::Task<std::optional<QString>> primaryText(std::chrono::milliseconds) override
    {
        co_return primary ? primarySelectionText : std::nullopt;
    }
    std::unique_ptr<ClipboardWatch> watchClipboard() override { return std::make_unique<Watch>(*this); }

    // Notes that the process took the clipboard (a test's copy, say).
    void takeClipboard(qint32 process) { clipboardTakers.append(process); }

    std::optional<qint32> primary;
    std::optional<QString> primarySelectionText;
    QList<qint32> clipboardTakers;

private:
    class Watch final : public ClipboardWatch
    {
    public:
        explicit Watch(FakeSelectionHolders &holders)
            : m_holders(holders)
            , m_start(holders.clipboardTakers.size())
        {
        }
        QList<qint32> takers() override { return m_holders.clipboardTakers.mid(m_start); }

    private:
        FakeSelectionHolders &m_holders;
        qsizetype m_start;
    };
};
