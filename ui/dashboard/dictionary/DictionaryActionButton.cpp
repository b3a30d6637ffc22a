#include "ui/dashboard/dictionary/DictionaryActionButton.h"

#include "ui/dashboard/dictionary/DictionaryAssetIcon.h"
#include "ui/widgets/ViewStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal iconSide = 16;
constexpr qreal iconTitleSpacing = 6;

} // namespace

DictionaryActionButton::DictionaryActionButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(sizeHint());
    setFont(viewstyle::systemFont(14, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
}

void DictionaryActionButton::setLook(const Look &look)
{
    m_look = look;
    setEnabled(look.isEnabled);
    setText(look.title);
    update();
}

void DictionaryActionButton::setIconRotation(qreal degrees)
{
    m_iconRotation = degrees;
    update();
}

void DictionaryActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, m_look.backgroundColor);

    const qreal titleWidth = fontMetrics().horizontalAdvance(m_look.title);
    const qreal left = (width() - iconSide - iconTitleSpacing - titleWidth) / 2;
    const QRectF icon(left, (height() - iconSide) / 2, iconSide, iconSide);
    painter.save();
    painter.translate(icon.center());
    painter.rotate(m_iconRotation);
    painter.translate(-icon.center());
    paintDictionaryAsset(painter, m_look.imageName, icon);
    painter.restore();
    painter.setPen(m_look.titleColor);
    painter.drawText(QRectF(icon.right() + iconTitleSpacing, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_look.title);
}

#include "moc_DictionaryActionButton.cpp"
