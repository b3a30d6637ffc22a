#include "ui/dashboard/personas/PersonaListRowView.h"

#include "ui/dashboard/personas/PersonaPalette.h"
#include "ui/dashboard/personas/PersonaSymbol.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

using namespace personapalette;

namespace {

constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 12;
constexpr int badgeSide = 34;
constexpr int spacing = 14;
constexpr int minimumSpacer = 10;
constexpr int nameChipSpacing = 8;
constexpr int nameTagSpacing = 4;

QFont chipFont()
{
    return viewstyle::systemFont(11, QFont::DemiBold);
}

QFont tagFont()
{
    return viewstyle::systemFont(12);
}

} // namespace

PersonaListRowView::PersonaListRowView(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PersonaListRowView::setContent(const PersonaConfig &persona, const std::optional<QString> &shortcutLabel, bool isActive)
{
    if (m_persona == persona && m_shortcutLabel == shortcutLabel && m_isActive == isActive)
        return;
    m_persona = persona;
    m_shortcutLabel = shortcutLabel;
    m_isActive = isActive;
    setObjectName(persona.id);
    updateGeometry();
    update();
}

QString PersonaListRowView::tag() const
{
    return localizedString(m_persona.isBuiltinPersona() ? QStringLiteral("roda_dashboard_persona_tag_builtin")
                                                        : QStringLiteral("roda_dashboard_persona_tag_custom"));
}

QFont PersonaListRowView::nameFont() const
{
    return viewstyle::systemFont(15, m_isActive ? QFont::DemiBold : QFont::Normal);
}

QSizeF PersonaListRowView::chipSize() const
{
    if (!m_shortcutLabel)
        return {0, 0};
    const QFontMetricsF metrics(chipFont());
    return {8 + metrics.horizontalAdvance(*m_shortcutLabel) + 8, 4 + metrics.height() + 4};
}

QSize PersonaListRowView::sizeHint() const
{
    const qreal textHeight = std::max(QFontMetricsF(nameFont()).height(), chipSize().height()) + nameTagSpacing
        + QFontMetricsF(tagFont()).height();
    const int height = qCeil(std::max<qreal>(badgeSide, textHeight)) + 2 * verticalPadding;
    const int width = 2 * horizontalPadding + badgeSide + spacing + QFontMetrics(nameFont()).horizontalAdvance(m_persona.name)
        + qCeil(chipSize().width()) + nameChipSpacing + minimumSpacer;
    return {width, height};
}

QSize PersonaListRowView::minimumSizeHint() const
{
    return {2 * horizontalPadding + badgeSide + spacing + qCeil(chipSize().width()) + minimumSpacer, sizeHint().height()};
}

void PersonaListRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal borderWidth = m_isActive ? 1.4 : 1;
    QPainterPath shape;
    // The border lies inside the shape.
    const QRectF inner = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    shape.addRoundedRect(inner, 16, 16);
    painter.fillPath(shape, m_isActive ? withOpacity(accent(), 0.10) : QColor(Qt::white));
    painter.setPen(QPen(m_isActive ? withOpacity(accent(), 0.60) : line(), borderWidth));
    painter.drawPath(shape);

    const QRectF content = QRectF(rect()).adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QRectF badge(content.left(), content.center().y() - badgeSide / 2.0, badgeSide, badgeSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_isActive ? withOpacity(accent(), 0.12) : QColor(Qt::white));
    painter.drawEllipse(badge);
    personasymbol::paint(painter, m_persona.symbolName, badge.adjusted(8, 8, -8, -8), m_isActive ? accent() : grey());

    qreal right = content.right();
    if (m_isActive) {
        const qreal side = QFontMetricsF(nameFont()).height() * 0.8;
        const QRectF check(right - side, content.center().y() - side / 2, side, side);
        SymbolImage::paint(painter, QStringLiteral("checkmark.circle.fill"), check, accent());
        right = check.left();
    }
    right -= minimumSpacer;

    const QFontMetricsF nameMetrics(nameFont());
    const QFontMetricsF tagMetrics(tagFont());
    const QSizeF chip = chipSize();
    const qreal lineHeight = std::max(nameMetrics.height(), chip.height());
    const qreal textTop = content.center().y() - (lineHeight + nameTagSpacing + tagMetrics.height()) / 2;
    const qreal textLeft = badge.right() + spacing;
    const qreal chipRoom = m_shortcutLabel ? chip.width() + nameChipSpacing : 0;
    const qreal nameRoom = std::max<qreal>(0, right - textLeft - chipRoom);
    const QString name = nameMetrics.elidedText(m_persona.name, Qt::ElideRight, nameRoom);
    painter.setFont(nameFont());
    painter.setPen(ink());
    painter.drawText(QRectF(textLeft, textTop, nameRoom, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    if (m_shortcutLabel) {
        const QRectF chipBox(textLeft + nameMetrics.horizontalAdvance(name) + nameChipSpacing,
                             textTop + (lineHeight - chip.height()) / 2, chip.width(), chip.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(accent(), 0.12));
        painter.drawRoundedRect(chipBox, chip.height() / 2, chip.height() / 2);
        painter.setFont(chipFont());
        painter.setPen(accent());
        painter.drawText(chipBox, Qt::AlignCenter, *m_shortcutLabel);
    }
    painter.setFont(tagFont());
    painter.setPen(withOpacity(grey(), 0.80));
    painter.drawText(QRectF(textLeft, textTop + lineHeight + nameTagSpacing, right - textLeft, tagMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, tag());
}

#include "moc_PersonaListRowView.cpp"
