#include "ui/overlays/HandsFreeResultToastContent.h"

#include "ui/overlays/HandsFreeToastButton.h"
#include "ui/overlays/HandsFreeToastCloseIcon.h"
#include "ui/overlays/HandsFreeToastLabel.h"
#include "ui/overlays/ImageBlur.h"
#include "ui/overlays/RecordingPalette.h"

#include "core/Localization.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// The copy pill's paddings and the gap between its icon and its text.
constexpr qreal pillPaddingX = 16;
constexpr qreal pillPaddingY = 6;
constexpr qreal pillIconSize = 16;
constexpr qreal pillSpacing = 6;
// Its shadow: a soft dark patch lowered under it.
constexpr qreal shadowRadius = 10;
constexpr QPointF shadowOffset(0, 6);

QPainterPath pill(const QRectF &rect)
{
    QPainterPath path;
    const qreal radius = std::min(38.0, rect.height() / 2);
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

HandsFreeResultToastContent::HandsFreeResultToastContent(const QString &title, const QString &text,
                                                         std::function<void()> copyAction, std::function<void()> dismissAction,
                                                         const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(cardSize);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(
        new HandsFreeToastLabel(title, viewstyle::systemFont(13, QFont::Medium), RecordingPalette::white(0.98), 1), 0,
        Qt::AlignVCenter);
    titleRow->addStretch(1);
    m_closeButton = HandsFreeToastCloseIcon::makeButton(QSize(28, 28),
                                                        localizedString(QStringLiteral("roda_dashboard_common_close")));
    connect(m_closeButton, &QAbstractButton::clicked, this, [dismissAction] { dismissAction(); });
    titleRow->addWidget(m_closeButton, 0, Qt::AlignVCenter);
    heading->addLayout(titleRow);
    heading->addWidget(new HandsFreeToastLabel(subtitle, viewstyle::systemFont(10), RecordingPalette::white(0.4), 0));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(12);
    texts->addLayout(heading);
    m_textLabel = new HandsFreeToastLabel(text, viewstyle::systemFont(12), RecordingPalette::white(0.98), 1);
    texts->addWidget(m_textLabel);

    column->addLayout(texts);
    column->addStretch(1);
    m_copyButton = makeCopyButton(std::move(copyAction));
    column->addWidget(m_copyButton, 0, Qt::AlignLeft);
}

HandsFreeToastButton *HandsFreeResultToastContent::makeCopyButton(std::function<void()> copyAction)
{
    const QString caption = localizedString(QStringLiteral("roda_dashboard_common_copy"));
    const QFont font = viewstyle::systemFont(14);
    const QFontMetricsF metrics(font);
    const qreal captionWidth = std::ceil(metrics.horizontalAdvance(caption));
    const QSize size(int(std::ceil(2 * pillPaddingX + pillIconSize + pillSpacing + captionWidth)),
                     int(std::ceil(2 * pillPaddingY + std::max(pillIconSize, metrics.height()))));
    auto *button = new HandsFreeToastButton(
        size, caption, [this, caption, font, captionWidth](QPainter &painter, const QRectF &rect, bool hovering) {
            painter.setPen(Qt::NoPen);
            painter.fillPath(pill(rect), RecordingPalette::white(hovering ? 0.16 : 0.08));
            const QRectF icon(rect.x() + pillPaddingX, rect.center().y() - pillIconSize / 2, pillIconSize, pillIconSize);
            m_copyIcon.paint(painter, icon, RecordingPalette::white(0.95));
            painter.setFont(font);
            painter.setPen(Qt::white);
            const QRectF text(icon.right() + pillSpacing, rect.y(), captionWidth, rect.height());
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, caption);
        });
    connect(button, &QAbstractButton::clicked, this, [copyAction] { copyAction(); });
    return button;
}

bool HandsFreeResultToastContent::isHoveringCopy() const
{
    return m_copyButton->isHovering();
}

void HandsFreeResultToastContent::setHoveringCopy(bool hovering)
{
    m_copyButton->setHovering(hovering);
}

bool HandsFreeResultToastContent::isHoveringClose() const
{
    return m_closeButton->isHovering();
}

void HandsFreeResultToastContent::setHoveringClose(bool hovering)
{
    m_closeButton->setHovering(hovering);
}

void HandsFreeResultToastContent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_background.paint(painter, QRectF(rect()));
    paintCopyShadow(painter);
}

void HandsFreeResultToastContent::paintCopyShadow(QPainter &painter)
{
    const qreal ratio = devicePixelRatioF();
    // A shadow's radius spreads about twice the blur's deviation.
    const qreal deviation = shadowRadius / 2;
    const qreal margin = 3 * deviation;
    const QRectF button = QRectF(m_copyButton->geometry());
    const QSize pixels = ((button.size() + QSizeF(2 * margin, 2 * margin)) * ratio).toSize();
    if (m_copyShadow.size() != pixels) {
        QImage patch(pixels, QImage::Format_ARGB32_Premultiplied);
        patch.fill(Qt::transparent);
        QPainter shadow(&patch);
        shadow.setRenderHint(QPainter::Antialiasing);
        shadow.scale(ratio, ratio);
        shadow.fillPath(pill(QRectF(QPointF(margin, margin), button.size())), QColor::fromRgbF(0, 0, 0, 0.08f));
        shadow.end();
        m_copyShadow = blurred(patch, deviation * ratio);
        m_copyShadow.setDevicePixelRatio(ratio);
    }
    painter.save();
    painter.setClipPath(shape());
    painter.drawImage(button.topLeft() - QPointF(margin, margin) + shadowOffset, m_copyShadow);
    painter.restore();
}
