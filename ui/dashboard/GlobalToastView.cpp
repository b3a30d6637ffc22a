#include "ui/dashboard/GlobalToastView.h"

#include "ui/account/CardShadowEffect.h"
#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/WrappedText.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal toastCornerRadius = 10;
constexpr qreal iconSize = 16;

QFont messageFont()
{
    return viewstyle::systemFont(14, QFont::Medium);
}

bool isSuccess(const GlobalToastPresentation &presentation)
{
    return presentation.style == GlobalToastPresentation::Style::success;
}

} // namespace

GlobalToastView::GlobalToastView(GlobalToastPresentation presentation, QWidget *parent)
    : QWidget(parent)
    , m_presentation(std::move(presentation))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(int(width), int(heightFor(m_presentation.message)));
    setGraphicsEffect(new CardShadowEffect(toastCornerRadius, {{0.01, 16, 4}, {0.04, 40, 6}, {0.04, 60, 12}}, this));
}

qreal GlobalToastView::heightFor(const QString &message)
{
    return QFontMetricsF(messageFont()).horizontalAdvance(message) <= messageWidth ? 48 : 73;
}

void GlobalToastView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, toastCornerRadius, toastCornerRadius);
    painter.fillPath(shape, m_presentation.surfaceColor);
    if (m_presentation.overlayColor)
        painter.fillPath(shape, *m_presentation.overlayColor);
    else
        painter.fillPath(shape,
                         (isSuccess(m_presentation) ? dashboardpalette::toastSuccessOverlayGradient()
                                                    : dashboardpalette::toastErrorOverlayGradient())
                             .over(card));
    const QColor border = m_presentation.borderColor.value_or(isSuccess(m_presentation) ? dashboardpalette::toastSuccessBorder()
                                                                                        : dashboardpalette::toastErrorBorder());
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);

    paintIcon(painter, QRectF(20, (height() - iconSize) / 2, iconSize, iconSize));
    const QFont font = messageFont();
    const QRectF textBox(20 + iconSize + 8, 0, messageWidth, height());
    const qreal textHeight = wrappedTextHeight(m_presentation.message, font, messageWidth, 2, 5);
    drawWrappedText(painter, m_presentation.message, font, dashboardpalette::toastMessageText(),
                    textBox.adjusted(0, (height() - textHeight) / 2, 0, 0), 2, 5);
}

void GlobalToastView::paintIcon(QPainter &painter, const QRectF &box) const
{
    QString symbol = isSuccess(m_presentation) ? QStringLiteral("checkmark.circle.fill")
                                               : QStringLiteral("exclamationmark.circle.fill");
    if (m_presentation.icon) {
        if (const auto *asset = std::get_if<GlobalToastPresentation::AssetIcon>(&*m_presentation.icon)) {
            // An image keeps its own colours; without the image the style's symbol stands in.
            const QImage image = localizedImage(asset->name);
            if (!image.isNull()) {
                painter.drawImage(box, image);
                return;
            }
        } else {
            symbol = std::get<GlobalToastPresentation::SystemIcon>(*m_presentation.icon).name;
        }
    }
    const QColor accent = m_presentation.accentColor.value_or(isSuccess(m_presentation) ? dashboardpalette::toastSuccessAccent()
                                                                                        : dashboardpalette::toastErrorAccent());
    SymbolImage::paint(painter, symbol, box, accent);
}

#include "moc_GlobalToastView.cpp"
