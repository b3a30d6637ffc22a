#include "ui/account-panel/PanelLabel.h"

#include "ui/widgets/ViewStyle.h"

#include <QLabel>

QLabel *panelLabel(const QString &text, qreal pixelSize, QFont::Weight weight, const QColor &color, QWidget *parent, bool wraps)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(viewstyle::systemFont(pixelSize, weight));
    viewstyle::setTextColor(*label, color);
    label->setWordWrap(wraps);
    return label;
}
