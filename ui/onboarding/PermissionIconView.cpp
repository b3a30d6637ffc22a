#include "ui/onboarding/PermissionIconView.h"

#include "ui/onboarding/OnboardingAssets.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QString pictureName(PermissionIconStyle style)
{
    switch (style) {
    case PermissionIconStyle::microphone:
        return QStringLiteral("onboarding_icon_mic");
    case PermissionIconStyle::paste:
        return QStringLiteral("onboarding_icon_paste");
    case PermissionIconStyle::hotkey:
        return QStringLiteral("onboarding_icon_fn");
    case PermissionIconStyle::practice:
        break;
    }
    return QStringLiteral("onboarding_icon_info");
}

} // namespace

PermissionIconView::PermissionIconView(PermissionIconStyle style, const QColor &backgroundColor, qreal scale, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_backgroundColor(backgroundColor)
    , m_scale(scale)
{
    setFixedSize(qRound(52 * scale), qRound(52 * scale));
}

void PermissionIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), 16 * m_scale, 16 * m_scale);
    painter.setClipPath(clip);
    if (const std::optional<QImage> picture = OnboardingAssets::image(pictureName(m_style))) {
        paintImageFilling(painter, *picture, rect());
        return;
    }
    painter.fillPath(clip, m_backgroundColor);
    const QRectF centre(width() / 2.0 - 11, height() / 2.0 - 11, 22, 22);
    switch (m_style) {
    case PermissionIconStyle::microphone:
        SymbolImage::paint(painter, QStringLiteral("mic.fill"), centre, Qt::white);
        break;
    case PermissionIconStyle::paste:
        SymbolImage::paint(painter, QStringLiteral("doc.on.clipboard.fill"), centre.adjusted(1, 1, -1, -1), Qt::white);
        break;
    case PermissionIconStyle::hotkey:
        painter.setPen(Qt::white);
        painter.setFont(viewstyle::systemFont(18, QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Fn"));
        break;
    case PermissionIconStyle::practice:
        break;
    }
}

#include "moc_PermissionIconView.cpp"
