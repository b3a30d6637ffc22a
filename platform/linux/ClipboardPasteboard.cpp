#include "platform/linux/ClipboardPasteboard.h"

#include "platform/linux/X11SelectionReader.h"
#include "platform/linux/XcbAtom.h"
#include "platform/linux/XcbReply.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Content this program puts on the clipboard. Another application's paste asks the owner for the
// data, which the clipboard takes from here: each such request is counted.
class CountedMimeData final : public QMimeData
{
public:
    explicit CountedMimeData(std::shared_ptr<int> reads)
        : m_reads(std::move(reads))
    {
    }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        ++*m_reads;
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    std::shared_ptr<int> m_reads;
};

xcb_connection_t *qtConnection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Whether Qt's connection, this program's, made the window.
bool isOwnWindow(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    return window != XCB_WINDOW_NONE
        && (window & ~setup->resource_id_mask) == (setup->resource_id_base & ~setup->resource_id_mask);
}

} // namespace

ClipboardPasteboard::ClipboardPasteboard() = default;

ClipboardPasteboard::~ClipboardPasteboard()
{
    m_gone.cancel();
}

QCoro::Task<std::optional<Pasteboard::Content>> ClipboardPasteboard::read(ReadScope scope, std::chrono::milliseconds limit)
{
    return X11SelectionReader::readOnOwnThread(QByteArrayLiteral("CLIPBOARD"), scope, limit, m_gone.token());
}

void ClipboardPasteboard::clear()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

bool ClipboardPasteboard::writeItems(const QList<ItemData> &items)
{
    auto mime = std::make_unique<CountedMimeData>(m_reads);
    for (const ItemData &item : items) {
        for (const auto &[type, bytes] : item) {
            if (!mime->hasFormat(type))
                mime->setData(type, bytes);
        }
    }
    if (mime->formats().isEmpty())
        return false;
    return take(std::move(mime));
}

bool ClipboardPasteboard::writeText(const QString &text)
{
    auto mime = std::make_unique<CountedMimeData>(m_reads);
    mime->setText(text);
    return take(std::move(mime));
}

bool ClipboardPasteboard::take(std::unique_ptr<QMimeData> content)
{
    countChanges();
    QGuiApplication::clipboard()->setMimeData(content.release(), QClipboard::Clipboard);
    // Qt takes the clipboard and asks the X server whether it got it before it returns: the
    // change is reported by then, and it is this program's unless Qt could not take it.
    return countChanges();
}

bool ClipboardPasteboard::countChanges() const
{
    xcb_connection_t *own = qtConnection();
    bool taken = false;
    for (const uint32_t owner : m_owners.newOwners()) {
        ++m_changes;
        taken = taken || (own && isOwnWindow(own, owner));
    }
    return taken;
}

bool ClipboardPasteboard::holdsOwnContent() const
{
    // Asked of the X server: Qt's own answer stays true after another application took the
    // clipboard or emptied it.
    xcb_connection_t *connection = qtConnection();
    if (!connection)
        return QGuiApplication::clipboard()->ownsClipboard();
    static const xcb_atom_t clipboard = internAtom(connection, QByteArrayLiteral("CLIPBOARD"));
    const auto owner = ownedReply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr));
    return owner && isOwnWindow(connection, owner->owner);
}

int ClipboardPasteboard::changeCount() const
{
    countChanges();
    return m_changes;
}

int ClipboardPasteboard::readCount() const
{
    return *m_reads;
}
