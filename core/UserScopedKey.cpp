#include "core/UserScopedKey.h"

#include <QByteArray>

QString userScopedKey(const QString &prefix, const QString &userID)
{
    return prefix + QString::fromLatin1(userID.toUtf8().toPercentEncoding());
}
