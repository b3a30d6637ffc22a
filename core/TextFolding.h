#pragma once

#include <QString>

// How the program compares texts the way people read them, through ICU: trimming, folding away
// case, accents and character width, and writing any script in Latin letters (so that a Latin
// query finds a word by its romanisation). Safe to call from any thread.
namespace TextFolding {

// Without leading and trailing white space and line breaks (Unicode's, not only ASCII's).
QString trimmed(const QString &text);
// Without accents (combining marks after canonical decomposition), case folded and lower-cased.
// Not recomposed: only for comparing, never for showing.
QString withoutDiacriticsAndCase(const QString &text);
// Case, accents and full-width forms folded away, lower-cased.
QString folded(const QString &text);
// The text in Latin letters without accents: 你好 becomes "ni hao", Ελλάδα "ellada".
QString romanised(const QString &text);

} // namespace TextFolding
