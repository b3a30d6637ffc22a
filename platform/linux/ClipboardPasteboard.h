#pragma once

#include "platform/Pasteboard.h"

#include <QMetaObject>

#include <memory>

// The pasteboard over QClipboard's clipboard selection, which holds at most one item with every
// format its owner offers. Needs a QGuiApplication.
class ClipboardPasteboard final : public Pasteboard
{
public:
    ClipboardPasteboard();
    ~ClipboardPasteboard() override;
    ClipboardPasteboard(const ClipboardPasteboard &) = delete;
    ClipboardPasteboard &operator=(const ClipboardPasteboard &) = delete;

    int itemCount() const override;
    QStringList types(int item) const override;
    std::optional<QByteArray> data(int item, const QString &type) const override;
    void clear() override;
    // The clipboard keeps one item: the formats of every given item are merged into it, the
    // first item's data winning where two carry the same format.
    bool writeItems(const QList<ItemData> &items) override;
    std::optional<QString> text() const override;
    bool writeText(const QString &text) override;
    bool holdsOwnContent() const override;
    // Counts the clipboard's change signals from the moment the pasteboard was made; another
    // application's copy counts once the event loop has delivered the owner change.
    int changeCount() const override;
    // Counts the requests for the data of what this program wrote, from any application.
    int readCount() const override;

private:
    std::shared_ptr<int> m_changes = std::make_shared<int>(0);
    // Shared with the written content, which the clipboard owns and may keep longer than this.
    std::shared_ptr<int> m_reads = std::make_shared<int>(0);
    QMetaObject::Connection m_changeConnection;
};
