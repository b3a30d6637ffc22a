#pragma once

#include <QList>
#include <QString>

// Numeric components of a version text: "-" counts as ".", empty pieces are dropped, and each
// piece keeps only its digits ("rc2" is 2, "beta" and anything too large are 0).
QList<qint64> versionComponents(const QString &version);

// -1, 0 or 1 as a is older than, the same as, or newer than b; missing components count as 0.
int compareVersions(const QString &a, const QString &b);
