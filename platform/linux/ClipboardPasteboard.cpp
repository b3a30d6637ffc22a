#include "platform/linux/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xcb.h>

#include <cstdlib>

#include <memory>

namespace {

const QMimeData *currentMimeData()
{
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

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

} // namespace

ClipboardPasteboard::ClipboardPasteboard()
{
    m_changeConnection = QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed,
                                          [changes = m_changes](QClipboard::Mode mode) {
                                              if (mode == QClipboard::Clipboard)
                                                  ++*changes;
                                          });
}

ClipboardPasteboard::~ClipboardPasteboard()
{
    QObject::disconnect(m_changeConnection);
}

int ClipboardPasteboard::itemCount() const
{
    const QMimeData *mime = currentMimeData();
    return mime && !mime->formats().isEmpty() ? 1 : 0;
}

QStringList ClipboardPasteboard::types(int item) const
{
    const QMimeData *mime = currentMimeData();
    return item == 0 && mime ? mime->formats() : QStringList();
}

std::optional<QByteArray> ClipboardPasteboard::data(int item, const QString &type) const
{
    const QMimeData *mime = currentMimeData();
    if (item != 0 || !mime || !mime->hasFormat(type))
        return std::nullopt;
    return mime->data(type);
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
    QGuiApplication::clipboard()->setMimeData(mime.release(), QClipboard::Clipboard);
    return true;
}

std::optional<QString> ClipboardPasteboard::text() const
{
    const QMimeData *mime = currentMimeData();
    if (!mime || !mime->hasText())
        return std::nullopt;
    return mime->text();
}

bool ClipboardPasteboard::writeText(const QString &text)
{
    auto mime = std::make_unique<CountedMimeData>(m_reads);
    mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime.release(), QClipboard::Clipboard);
    return true;
}

bool ClipboardPasteboard::holdsOwnContent() const
{
    // Asked of the X server: Qt's own answer stays true after another application took the
    // clipboard or emptied it. The owner is this program's when Qt's connection made its window.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return QGuiApplication::clipboard()->ownsClipboard();
    xcb_connection_t *connection = x11->connection();
    static const xcb_atom_t clipboard = [connection] {
        const auto reply = std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)>(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 9, "CLIPBOARD"), nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }();
    const auto owner = std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)>(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr), &std::free);
    const xcb_setup_t *setup = xcb_get_setup(connection);
    return owner && owner->owner != XCB_WINDOW_NONE
        && (owner->owner & ~setup->resource_id_mask) == (setup->resource_id_base & ~setup->resource_id_mask);
}

int ClipboardPasteboard::changeCount() const
{
    return *m_changes;
}

int ClipboardPasteboard::readCount() const
{
    return *m_reads;
}
