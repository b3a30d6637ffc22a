#include "ui/onboarding/DemoVideoCard.h"

#include "core/Localization.h"
#include "ui/onboarding/EdgeToEdgeLoopingVideo.h"
#include "ui/onboarding/OnboardingAssets.h"
#include "ui/onboarding/OnboardingPalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QPainter>
#include <QPainterPath>

DemoVideoCard::DemoVideoCard(const QString &videoName, const QString &fallbackTitle, qreal scale, QWidget *parent)
    : QWidget(parent)
    , m_videoName(videoName)
    , m_fallbackTitle(fallbackTitle)
    , m_scale(scale)
{
    setFixedSize(qRound(480 * scale), qRound(380 * scale));
    if (const std::optional<QUrl> url = OnboardingAssets::videoURL(videoName)) {
        m_face = Face::playing;
        m_video = new EdgeToEdgeLoopingVideo(*url, 1.0, this);
        m_video->setGeometry(rect());
        m_video->setCornerRadius(18 * scale);
        connect(m_video, &EdgeToEdgeLoopingVideo::playbackFailed, this, &DemoVideoCard::showStill);
    }
}

void DemoVideoCard::showStill()
{
    m_face = Face::still;
    if (m_video)
        m_video->hide();
    update();
}

void DemoVideoCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = 18 * m_scale;
    QPainterPath shape;
    shape.addRoundedRect(rect(), radius, radius);
    painter.setClipPath(shape);
    painter.fillPath(shape, OnboardingPalette::nearWhite);
    if (m_face == Face::playing)
        return;
    const std::optional<QImage> still = m_face == Face::still ? OnboardingAssets::image(m_videoName + QStringLiteral("_still"))
                                                              : std::nullopt;
    if (still) {
        paintImageFilling(painter, *still, rect());
    } else {
        painter.setPen(OnboardingPalette::lightGrey);
        painter.setFont(viewstyle::systemFont(24, QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, m_fallbackTitle);
    }
    if (m_face == Face::still) {
        painter.setPen(OnboardingPalette::secondaryInk);
        painter.setFont(viewstyle::systemFont(12));
        const QRectF line(16 * m_scale, height() - 40 * m_scale, width() - 32 * m_scale, 28 * m_scale);
        painter.drawText(line, Qt::AlignCenter | Qt::TextWordWrap,
                         localizedString(QStringLiteral("onboarding_quorvane_demo_still_note")));
    }
}

#include "moc_DemoVideoCard.cpp"
