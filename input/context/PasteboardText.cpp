#include "input/context/PasteboardText.h"

#include "platform/Pasteboard.h"

#include <QStringList>

namespace {

// Concealment is marked by this type holding "secret".
const QString concealedType = QStringLiteral("x-kde-passwordManagerHint");

} // namespace

std::optional<QString> PasteboardText::read(const Pasteboard &pasteboard)
{
    if (pasteboard.itemCount() < 1)
        return std::nullopt;
    static const QStringList textTypes{plainTextType, QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING")};
    for (const QString &type : textTypes) {
        const std::optional<QByteArray> bytes = pasteboard.data(0, type);
        if (bytes && !bytes->isEmpty())
            return QString::fromUtf8(*bytes);
    }
    return std::nullopt;
}

bool PasteboardText::isConcealed(const Pasteboard &pasteboard)
{
    for (int item = 0; item < pasteboard.itemCount(); ++item) {
        if (pasteboard.data(item, concealedType).value_or(QByteArray()).trimmed() == "secret")
            return true;
    }
    return false;
}
