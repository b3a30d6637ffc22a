#include "ui/overlays/SingleLineText.h"

QString singleLineText(const QString &text)
{
    // simplified() treats every Unicode separator and line break as whitespace.
    return text.simplified();
}
