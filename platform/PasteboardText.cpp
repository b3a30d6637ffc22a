#include "platform/PasteboardText.h"

namespace {

std::optional<QByteArray> dataOf(const Pasteboard::ItemData &item, const QString &type)
{
    for (const auto &[itemType, bytes] : item) {
        if (itemType == type)
            return bytes;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> PasteboardText::read(const Pasteboard::Content &content)
{
    if (content.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes = dataOf(content.first(), plainTextType);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

bool PasteboardText::isConcealed(const Pasteboard::Content &content)
{
    for (const Pasteboard::ItemData &item : content) {
        if (dataOf(item, concealedType).value_or(QByteArray()).trimmed() == "secret")
            return true;
    }
    return false;
}
