#pragma once

#include "platform/Pasteboard.h"

// The pasteboard over QClipboard's clipboard selection, which holds at most one item with every
// format its owner offers. Needs a QGuiApplication.
class ClipboardPasteboard final : public Pasteboard
{
public:
    int itemCount() const override;
    QStringList types(int item) const override;
    std::optional<QByteArray> data(int item, const QString &type) const override;
    void clear() override;
    // The clipboard keeps one item: the formats of every given item are merged into it, the
    // first item's data winning where two carry the same format.
    bool writeItems(const QList<ItemData> &items) override;
};
