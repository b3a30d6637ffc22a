#include "ui/overlays/HelpModifier.h"

#include <QWidget>

void HelpModifier::apply(QWidget &content) const
{
    if (help && !help->isEmpty())
        content.setToolTip(*help);
}
