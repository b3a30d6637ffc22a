#pragma once

#include <QString>
#include <QStringList>

// The hot-word list as the settings page keeps it: one word per line.
namespace HotwordText {

// The words of `text` in order: split at every kind of line break, each trimmed, blank ones
// dropped. Repeats and letter case stay.
QStringList words(const QString &text);
QString join(const QStringList &words);

} // namespace HotwordText
