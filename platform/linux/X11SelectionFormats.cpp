#include "platform/linux/X11SelectionFormats.h"

#include "platform/PasteboardText.h"

#include <QSet>

namespace {

// Marks a password manager's copy: read with the text, so that a secret is never taken for it.
const QByteArray concealedTarget = PasteboardText::concealedType.toLatin1();
const QByteArray pngTarget = QByteArrayLiteral("image/png");

// The plain text's targets, the best encoding first.
const QList<QByteArray> &textTargets()
{
    static const QList<QByteArray> targets{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain;charset=UTF-8", "text/plain",
                                           "STRING"};
    return targets;
}

// Asked for by nobody who pastes: the selection protocol's own targets, and the text's other
// encodings, which the program offers again itself when it puts the text back.
bool isProtocolOrTextAlias(const QByteArray &target)
{
    static const QSet<QByteArray> targets{"TARGETS",          "MULTIPLE",        "TIMESTAMP", "SAVE_TARGETS", "DELETE",
                                          "INSERT_SELECTION", "INSERT_PROPERTY", "ATOM",      "ATOM_PAIR",    "TEXT",
                                          "COMPOUND_TEXT"};
    return targets.contains(target) || textTargets().contains(target) || target.startsWith("text/plain;");
}

// A picture in one of the many forms a toolkit offers it: each is the same picture encoded anew.
bool isPicture(const QByteArray &target)
{
    static const QSet<QByteArray> aliases{"PIXMAP", "BITMAP", "application/x-qt-image", "application/ico", "text/ico"};
    return target.startsWith("image/") || aliases.contains(target);
}

std::optional<X11SelectionFormats::Wanted> plainText(const QList<QByteArray> &offered)
{
    for (const QByteArray &target : textTargets()) {
        if (offered.contains(target))
            return X11SelectionFormats::Wanted{target, PasteboardText::plainTextType, target == "STRING"};
    }
    return std::nullopt;
}

// PNG where it is offered, else the first picture format that is a MIME type.
std::optional<QByteArray> pictureFormat(const QList<QByteArray> &offered)
{
    if (offered.contains(pngTarget))
        return pngTarget;
    for (const QByteArray &target : offered) {
        if (target.startsWith("image/"))
            return target;
    }
    return std::nullopt;
}

} // namespace

QList<X11SelectionFormats::Wanted> X11SelectionFormats::choose(const QList<QByteArray> &offered, Pasteboard::ReadScope scope)
{
    QList<Wanted> wanted;
    if (const std::optional<Wanted> text = plainText(offered))
        wanted.append(*text);
    if (scope == Pasteboard::ReadScope::Text) {
        if (offered.contains(concealedTarget))
            wanted.append({concealedTarget, PasteboardText::concealedType});
        return wanted;
    }
    const std::optional<QByteArray> picture = pictureFormat(offered);
    QSet<QByteArray> taken;
    for (const QByteArray &target : offered) {
        if (isProtocolOrTextAlias(target) || (isPicture(target) && target != picture) || taken.contains(target))
            continue;
        taken.insert(target);
        wanted.append({target, QString::fromUtf8(target)});
    }
    return wanted;
}
