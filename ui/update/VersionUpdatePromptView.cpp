#include "ui/update/VersionUpdatePromptView.h"

#include "ui/account/CardShadowEffect.h"
#include "ui/account/FilledButton.h"
#include "ui/update/PromptLinkButton.h"
#include "ui/update/PromptSymbolButton.h"
#include "ui/update/UpdatePromptStyle.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {

using namespace updateprompt;
using Kind = VersionUpdateState::Kind;

constexpr qreal progressBarWidth = 302;
constexpr int inset = 16;

QFont titleFont()
{
    QFont font = viewstyle::systemFont(14, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, titleLetterSpacing);
    return font;
}

void drawLine(QPainter &painter, const QRectF &box, const QFont &font, const QColor &color, const QString &text,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, alignment, QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
}

QList<CardShadowEffect::Layer> shadowLayers()
{
    return {{0.01, 16, 4}, {0.04, 40, 6}, {0.04, 60, 12}};
}

} // namespace

VersionUpdatePromptView::VersionUpdatePromptView(const AppReleaseInfo &release, const VersionUpdateState &state, QWidget *parent)
    : QWidget(parent)
    , m_release(release)
    , m_state(state)
    , m_shownProgress(progressFraction(state.progress))
    , m_progressAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("versionUpdatePrompt"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_progressAnimation->setDuration(progressAnimationMs);
    m_progressAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_progressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shownProgress = value.toReal();
        update();
    });
    rebuild();
}

void VersionUpdatePromptView::setContent(const AppReleaseInfo &release, const VersionUpdateState &state)
{
    const bool sameLook = state.kind == m_state.kind && release.forceUpdate == m_release.forceUpdate;
    const qreal from = m_shownProgress;
    m_release = release;
    m_state = state;
    if (sameLook && (state.kind == Kind::Downloading || state.kind == Kind::Installing)) {
        m_progressAnimation->stop();
        m_progressAnimation->setStartValue(from);
        m_progressAnimation->setEndValue(progressFraction(state.progress));
        m_progressAnimation->start();
        return;
    }
    m_progressAnimation->stop();
    m_shownProgress = progressFraction(state.progress);
    rebuild();
}

qreal VersionUpdatePromptView::progressFraction(double progress)
{
    if (std::isnan(progress) || progress < 0)
        return 0;
    return std::min(progress, 1.0);
}

qreal VersionUpdatePromptView::progressFillWidth() const
{
    return progressBarWidth * progressFraction(m_state.progress);
}

QString VersionUpdatePromptView::title() const
{
    const QString version = m_release.version.trimmed();
    if (version.isEmpty())
        return localizedString(QStringLiteral("version_update_prompt_new_version_available"));
    return localizedFormat(QStringLiteral("version_update_prompt_title_format"), {version});
}

QSize VersionUpdatePromptView::sizeHint() const
{
    return minimumSize();
}

// The link at the right end of a notice, with the close button after it when the card may close.
PromptLinkButton *VersionUpdatePromptView::makeNoticeLink(const QString &title, const QColor &color, bool closable)
{
    int right = noticeSize.width() - 14;
    if (closable) {
        m_controls.append(makeCloseButton(QPoint(right - 20, (noticeSize.height() - 20) / 2)));
        right -= 20 + 8;
    }
    auto *link = new PromptLinkButton(title, viewstyle::systemFont(13), color, 24, {}, this);
    link->move(right - link->width(), (noticeSize.height() - 24) / 2);
    m_controls.append(link);
    return link;
}

PromptSymbolButton *VersionUpdatePromptView::makeCloseButton(QPoint position)
{
    auto *close = new PromptSymbolButton(QStringLiteral("xmark"), 11, closeSymbol, this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setGeometry(QRect(position, QSize(20, 20)));
    connect(close, &QAbstractButton::clicked, this, &VersionUpdatePromptView::dismissRequested);
    return close;
}

// Each look has its own size and controls: they are made again when the look changes.
void VersionUpdatePromptView::rebuild()
{
    qDeleteAll(m_controls);
    m_controls.clear();
    m_viewMore = nullptr;
    m_retry = nullptr;
    m_restart = nullptr;
    const bool closable = !m_release.forceUpdate;
    switch (m_state.kind) {
    case Kind::Prompt: {
        setFixedSize(offerSize);
        if (closable)
            m_controls.append(makeCloseButton(QPoint(inset + 288, inset)));
        m_viewMore = new PromptLinkButton(localizedString(QStringLiteral("version_update_prompt_view_more")),
                                          viewstyle::systemFont(13), accent, 24,
                                          PromptLinkTrailing{QStringLiteral("chevron.right"), 9, 4, 4}, this);
        m_viewMore->setObjectName(QStringLiteral("viewMoreButton"));
        m_viewMore->move(inset + 308 - m_viewMore->width(), inset + 26);
        connect(m_viewMore, &QAbstractButton::clicked, this, &VersionUpdatePromptView::viewMoreRequested);
        m_controls.append(m_viewMore);
        auto *download = new FilledButton(VersionUpdateState::prompt().primaryButtonTitle(), downloadButtonFill, Qt::white, 12,
                                          this);
        download->setObjectName(QStringLiteral("downloadButton"));
        download->setFont(viewstyle::systemFont(13, QFont::Medium));
        download->setGeometry(inset, inset + 50 + 14, 308, 36);
        connect(download, &QAbstractButton::clicked, this, &VersionUpdatePromptView::confirmRequested);
        m_controls.append(download);
        break;
    }
    case Kind::Downloading:
    case Kind::Installing:
        setFixedSize(downloadSize);
        break;
    case Kind::Failed:
        setFixedSize(noticeSize);
        m_retry = makeNoticeLink(localizedString(QStringLiteral("version_update_prompt_click_to_retry")), retryLink, closable);
        m_retry->setObjectName(QStringLiteral("retryButton"));
        connect(m_retry, &QAbstractButton::clicked, this, &VersionUpdatePromptView::confirmRequested);
        break;
    case Kind::Success:
        setFixedSize(noticeSize);
        break;
    case Kind::Installed:
        setFixedSize(noticeSize);
        m_restart = makeNoticeLink(m_state.primaryButtonTitle(), accent, closable);
        m_restart->setObjectName(QStringLiteral("restartButton"));
        connect(m_restart, &QAbstractButton::clicked, this, &VersionUpdatePromptView::restartRequested);
        break;
    }
    for (QWidget *control : std::as_const(m_controls))
        control->show();
    const bool large = m_state.kind == Kind::Prompt || m_state.kind == Kind::Downloading || m_state.kind == Kind::Installing;
    const qreal radius = large ? largeCornerRadius : smallCornerRadius;
    setGraphicsEffect(new CardShadowEffect(radius, shadowLayers()));
    update();
}

void VersionUpdatePromptView::paintSurface(QPainter &painter, qreal radius, const QColor &tint, const QColor &border) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, Qt::white);
    if (tint.isValid())
        painter.fillPath(shape, tint);
    QPen pen(border, 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.strokePath(shape, pen);
}

void VersionUpdatePromptView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (m_state.kind) {
    case Kind::Prompt:
        paintSurface(painter, largeCornerRadius, QColor(), neutralBorder);
        paintOffer(painter);
        break;
    case Kind::Downloading:
    case Kind::Installing:
        paintSurface(painter, largeCornerRadius, QColor(), neutralBorder);
        paintProgress(painter);
        break;
    case Kind::Failed:
        paintSurface(painter, smallCornerRadius, failureTint, failureBorder);
        paintFailure(painter);
        break;
    case Kind::Success:
    case Kind::Installed:
        paintSurface(painter, smallCornerRadius, successTint, successBorder);
        paintSuccess(painter);
        break;
    }
}

void VersionUpdatePromptView::paintOffer(QPainter &painter) const
{
    drawLine(painter, QRectF(inset, inset, 280, 20), titleFont(), primaryText, title());
    // The description takes what the link leaves of the row.
    const qreal linkWidth = m_viewMore ? m_viewMore->width() : 0;
    drawLine(painter, QRectF(inset, inset + 26, 308 - linkWidth - 10, 24), viewstyle::systemFont(13), descriptionText,
             m_release.description.value_or(QString()).trimmed());
}

void VersionUpdatePromptView::paintProgress(QPainter &painter) const
{
    const QString title = m_state.kind == Kind::Installing ? QStringLiteral("version_update_prompt_installing_title")
                                                           : QStringLiteral("version_update_prompt_downloading_title");
    drawLine(painter, QRectF(inset, inset, progressBarWidth, 20), titleFont(), primaryText, localizedString(title));
    const QRectF track(inset, inset + 20 + 18, progressBarWidth, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(progressTrack);
    painter.drawRoundedRect(track, 4, 4);
    const qreal fill = progressBarWidth * m_shownProgress;
    if (fill > 0) {
        painter.setBrush(accent);
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(fill, track.height())), std::min(4.0, fill / 2), 4);
    }
}

void VersionUpdatePromptView::paintFailure(QPainter &painter) const
{
    const qreal middle = height() / 2.0;
    SymbolImage::paint(painter, QStringLiteral("exclamationmark.circle.fill"), QRectF(20, middle - 7, 14, 14), failureSymbol);
    const qreal right = m_retry ? m_retry->x() - 8 : width() - 14;
    drawLine(painter, QRectF(20 + 14 + 8, middle - 12, right - 42, 24), viewstyle::systemFont(14, QFont::Medium), primaryText,
             localizedString(QStringLiteral("version_update_prompt_failed_retry_message")));
}

void VersionUpdatePromptView::paintSuccess(QPainter &painter) const
{
    const qreal middle = height() / 2.0;
    const QRectF badge(20, middle - 8, 16, 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(successBadge);
    painter.drawEllipse(badge);
    QRectF check(0, 0, 8, 8);
    check.moveCenter(badge.center());
    SymbolImage::paint(painter, QStringLiteral("checkmark"), check, Qt::white);
    const qreal right = m_restart ? m_restart->x() - 8 : width() - 20;
    drawLine(painter, QRectF(20 + 16 + 8, middle - 12, right - (20 + 16 + 8), 24), viewstyle::systemFont(14, QFont::Medium),
             primaryText, m_state.text);
}

#include "moc_VersionUpdatePromptView.cpp"
