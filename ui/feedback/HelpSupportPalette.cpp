#include "ui/feedback/HelpSupportPalette.h"

#include "ui/widgets/ViewStyle.h"

#include <QLabel>
#include <QPushButton>

namespace helpsupport {

QLabel *label(qreal size, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *result = new QLabel(parent);
    result->setTextFormat(Qt::PlainText);
    result->setFont(viewstyle::systemFont(size, weight));
    viewstyle::setTextColor(*result, color);
    return result;
}

QPushButton *plainButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    return button;
}

} // namespace helpsupport
