#include "platform/linux/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

const QMimeData *currentMimeData()
{
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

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
    auto mime = std::make_unique<QMimeData>();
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
    auto mime = std::make_unique<QMimeData>();
    mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime.release(), QClipboard::Clipboard);
    return true;
}

int ClipboardPasteboard::changeCount() const
{
    return *m_changes;
}
