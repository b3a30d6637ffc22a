#include "ui/onboarding/BackButton.h"

#include "core/Localization.h"
#include "ui/onboarding/OnboardingPalette.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QPainter>

BackButton::BackButton(qreal scale, QWidget *parent)
    : QAbstractButton(parent)
    , m_scale(scale)
{
    setText(localizedString(QStringLiteral("onboarding_quorvane_back")));
    const QFontMetricsF metrics(viewstyle::systemFont(14));
    setFixedSize(qCeil(14 + 6 * scale + metrics.horizontalAdvance(text())), qCeil(metrics.height()));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void BackButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal glyph = 14;
    SymbolImage::paint(painter, QStringLiteral("chevron.left"), QRectF(0, (height() - glyph) / 2, glyph, glyph),
                       OnboardingPalette::secondaryInk);
    painter.setPen(OnboardingPalette::secondaryInk);
    painter.setFont(viewstyle::systemFont(14));
    painter.drawText(QRectF(glyph + 6 * m_scale, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

#include "moc_BackButton.cpp"
