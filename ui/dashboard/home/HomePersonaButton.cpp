#include "ui/dashboard/home/HomePersonaButton.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont buttonFont()
{
    return viewstyle::systemFont(14);
}

// The image's shape in one colour.
QImage tinted(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return image;
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

} // namespace

HomePersonaButton::HomePersonaButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(tinted(localizedImage(QStringLiteral("persona_edit")), dashboardpalette::contentTertiaryText()))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void HomePersonaButton::setTexts(const QString &label, const QString &personaName, qreal nameMaxWidth)
{
    m_label = label;
    m_personaName = personaName;
    m_nameMaxWidth = nameMaxWidth;
    updateGeometry();
    update();
}

qreal HomePersonaButton::labelWidth() const
{
    return std::ceil(QFontMetricsF(buttonFont()).horizontalAdvance(m_label));
}

qreal HomePersonaButton::nameWidth() const
{
    return std::min(std::ceil(QFontMetricsF(buttonFont()).horizontalAdvance(m_personaName)), m_nameMaxWidth);
}

QSize HomePersonaButton::sizeHint() const
{
    return QSize(int(labelWidth() + spacing) + minimumSizeHint().width(), minimumSizeHint().height());
}

QSize HomePersonaButton::minimumSizeHint() const
{
    const qreal height = std::max(QFontMetricsF(buttonFont()).height(), iconSize);
    return QSize(int(std::ceil(nameWidth() + nameToIconSpacing + iconSize)), int(std::ceil(height)));
}

void HomePersonaButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFont font = buttonFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const qreal baseline = height() / 2.0 - metrics.height() / 2 + metrics.ascent();
    // The name and icon keep their width; the label takes what is left.
    const qreal name = nameWidth();
    const qreal label = std::max<qreal>(width() - name - nameToIconSpacing - iconSize - spacing, 0);
    painter.setPen(dashboardpalette::contentTertiaryText());
    painter.drawText(QPointF(0, baseline), metrics.elidedText(m_label, Qt::ElideRight, label + 0.5));
    const qreal nameX = label > 0 ? label + spacing : 0;
    painter.setPen(dashboardpalette::contentBodyText());
    painter.drawText(QPointF(nameX, baseline), metrics.elidedText(m_personaName, Qt::ElideRight, name + 0.5));
    if (m_icon.isNull())
        return;
    const QRectF box(nameX + name + nameToIconSpacing, (height() - iconSize) / 2, iconSize, iconSize);
    const QSizeF fitted = QSizeF(m_icon.size()).scaled(box.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), m_icon);
}

#include "moc_HomePersonaButton.cpp"
