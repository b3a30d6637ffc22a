#pragma once

#include <QString>

// Texts measured in user-perceived characters (extended grapheme clusters): an emoji with a
// skin-tone modifier or a letter with a combining accent counts as one.
namespace GraphemeText {

qsizetype count(const QString &text);
// The first `limit` characters of the text; the text itself when it is not longer.
QString prefix(const QString &text, qsizetype limit);
// The last `limit` characters of the text; the text itself when it is not longer.
QString suffix(const QString &text, qsizetype limit);

} // namespace GraphemeText
