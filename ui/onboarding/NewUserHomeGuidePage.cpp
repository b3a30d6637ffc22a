#include "ui/onboarding/NewUserHomeGuidePage.h"

#include "core/Localization.h"
#include "platform/UrlOpener.h"
#include "ui/onboarding/OnboardingAssets.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor headerTitle{41, 41, 41};
const QColor headerLink{36, 108, 255};
const QColor heroBackdrop{247, 247, 255};
const QColor subtitleColor{31, 31, 31};
const QColor cardBackdrop{250, 250, 250};
const QColor captionColor{82, 82, 82};
constexpr qreal cardTitleHeight = 18;

struct Card
{
    const char *image;
    const char *caption;
};
const Card cards[] = {{"new_onboarding_chat", "new_user_home_guide_card_chat"},
                      {"new_onboarding_doc", "new_user_home_guide_card_doc"},
                      {"new_onboarding_code", "new_user_home_guide_card_code"}};

// The caption on one line, shrunk to 90 % before it is cut.
void paintCaption(QPainter &painter, const QRectF &box, const QString &text)
{
    QFont font = viewstyle::systemFont(12, QFont::Medium);
    if (QFontMetricsF(font).horizontalAdvance(text) > box.width())
        font.setPointSizeF(font.pointSizeF() * 0.9);
    painter.setFont(font);
    painter.setPen(captionColor);
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
}

} // namespace

NewUserHomeGuidePage::Metrics NewUserHomeGuidePage::metrics(qreal paneWidth)
{
    Metrics m;
    m.contentWidth = std::clamp(paneWidth - 120, 0.0, 1080.0);
    m.scale = std::clamp(m.contentWidth / 914, 0.85, 1.0);
    m.heroHeight = m.contentWidth > 0 ? m.contentWidth / 2.55 : 0;
    m.cardWidth = std::max(0.0, (m.contentWidth - 32) / 3);
    m.contentHeight = m.scale * 40 + 40 + m.scale * 20 + m.heroHeight + m.scale * 40 + 22 + m.scale * 14 + m.scale * 140 + 10
        + cardTitleHeight + m.scale * 27;
    return m;
}

NewUserHomeGuidePage::NewUserHomeGuidePage(UrlOpener &urlOpener, QUrl guidePage, QWidget *parent)
    : QWidget(parent)
    , m_urlOpener(urlOpener)
    , m_guidePage(std::move(guidePage))
{
}

QRectF NewUserHomeGuidePage::linkRect(const Metrics &m) const
{
    const QFont font = viewstyle::systemFont(14);
    const qreal linkWidth = QFontMetricsF(font).horizontalAdvance(
        localizedString(QStringLiteral("new_user_home_guide_header_link")));
    return QRectF(60 + m.contentWidth - linkWidth, m.scale * 40, linkWidth, 40);
}

QImage NewUserHomeGuidePage::picture(const QString &name, const QSizeF &box, bool fill)
{
    const qreal ratio = devicePixelRatioF();
    if (ratio != m_picturesRatio) {
        m_pictures.clear();
        m_picturesRatio = ratio;
    }
    if (const auto kept = m_pictures.constFind(name); kept != m_pictures.constEnd())
        return *kept;
    QImage prepared = OnboardingAssets::image(name).value_or(QImage());
    if (!prepared.isNull()) {
        const QSizeF drawn = QSizeF(prepared.size()).scaled(box, fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        prepared = prepared.scaled((drawn * ratio).toSize().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
        prepared.setDevicePixelRatio(ratio);
    }
    m_pictures.insert(name, prepared);
    return prepared;
}

void NewUserHomeGuidePage::paintPicture(QPainter &painter, const QRectF &area, const QColor &backdrop, const QString &name,
                                        bool fill)
{
    QPainterPath shape;
    shape.addRoundedRect(area, 12, 12);
    painter.save();
    painter.setClipPath(shape);
    painter.fillPath(shape, backdrop);
    if (const QImage prepared = picture(name, area.size(), fill); !prepared.isNull()) {
        if (fill)
            paintImageFilling(painter, prepared, area);
        else
            paintImageFitting(painter, prepared, area);
    }
    painter.restore();
}

void NewUserHomeGuidePage::resizeEvent(QResizeEvent *event)
{
    m_pictures.clear();
    QWidget::resizeEvent(event);
}

void NewUserHomeGuidePage::hideEvent(QHideEvent *event)
{
    m_pictures.clear();
    QWidget::hideEvent(event);
}

void NewUserHomeGuidePage::paintEvent(QPaintEvent *)
{
    const Metrics m = metrics(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qreal y = m.scale * 40;
    painter.setPen(headerTitle);
    painter.setFont(viewstyle::systemFont(22, QFont::DemiBold));
    painter.drawText(QRectF(60, y, m.contentWidth, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     localizedString(QStringLiteral("new_user_home_guide_header_title")));
    painter.setPen(headerLink);
    painter.setFont(viewstyle::systemFont(14));
    painter.drawText(linkRect(m), Qt::AlignRight | Qt::AlignVCenter,
                     localizedString(QStringLiteral("new_user_home_guide_header_link")));
    y += 40 + m.scale * 20;
    paintPicture(painter, QRectF(60, y, m.contentWidth, m.heroHeight), heroBackdrop, QStringLiteral("new_onboarding_hero_1080"),
                 false);
    y += m.heroHeight + m.scale * 40;
    QFont subtitle = viewstyle::systemFont(16, QFont::DemiBold);
    subtitle.setLetterSpacing(QFont::AbsoluteSpacing, -0.16);
    painter.setFont(subtitle);
    painter.setPen(subtitleColor);
    painter.drawText(QRectF(60, y, m.contentWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                     localizedString(QStringLiteral("new_user_home_guide_subtitle")));
    y += 22 + m.scale * 14;
    const qreal imageHeight = m.scale * 140;
    qreal x = 60;
    for (const Card &card : cards) {
        paintPicture(painter, QRectF(x, y, m.cardWidth, imageHeight), cardBackdrop, QString::fromLatin1(card.image), true);
        paintCaption(painter, QRectF(x, y + imageHeight + 10, m.cardWidth, cardTitleHeight),
                     localizedString(QString::fromLatin1(card.caption)));
        x += m.cardWidth + 16;
    }
}

void NewUserHomeGuidePage::mousePressEvent(QMouseEvent *event)
{
    if (linkRect(metrics(width())).contains(event->position())) {
        if (m_guidePage.isValid())
            m_urlOpener.open(m_guidePage);
    }
    QWidget::mousePressEvent(event);
}

#include "moc_NewUserHomeGuidePage.cpp"
