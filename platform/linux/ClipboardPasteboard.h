#pragma once

#include "async/CancellationToken.h"
#include "platform/Pasteboard.h"
#include "platform/linux/X11SelectionOwnerWatch.h"

#include <memory>

class QMimeData;

// The pasteboard over the X11 CLIPBOARD selection, which holds at most one item with every format
// its owner offers. It is read as another application pastes it, on a thread of its own
// (X11SelectionReader), and written through QClipboard, whose owner this program then is. Its
// changes are counted as the X server reports them, on a watch of its own. Needs a
// QGuiApplication on X11.
class ClipboardPasteboard final : public Pasteboard
{
public:
    ClipboardPasteboard();
    ~ClipboardPasteboard() override;
    ClipboardPasteboard(const ClipboardPasteboard &) = delete;
    ClipboardPasteboard &operator=(const ClipboardPasteboard &) = delete;

    QCoro::Task<std::optional<Content>> read(ReadScope scope, std::chrono::milliseconds limit) override;
    void clear() override;
    // The clipboard keeps one item: the formats of every given item are merged into it, the
    // first item's data winning where two carry the same format.
    bool writeItems(const QList<ItemData> &items) override;
    bool writeText(const QString &text) override;
    bool holdsOwnContent() const override;
    // Counts the owner changes that the X server reported since the pasteboard was made.
    int changeCount() const override;
    // Counts the requests for the data of what this program wrote, from any application.
    int readCount() const override;

private:
    // Takes the clipboard with the content; true once the X server named this program its owner.
    bool take(std::unique_ptr<QMimeData> content);
    // Counts the owner changes reported since the last count; true when one of them made this
    // program the owner.
    bool countChanges() const;

    mutable X11SelectionOwnerWatch m_owners{QByteArrayLiteral("CLIPBOARD")};
    mutable int m_changes = 0;
    // Shared with the written content, which the clipboard owns and may keep longer than this.
    std::shared_ptr<int> m_reads = std::make_shared<int>(0);
    // Cancelled when the pasteboard goes: the reads still under way are then given up.
    async::CancellationSource m_gone;
};
