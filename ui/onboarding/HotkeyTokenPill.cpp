#include "ui/onboarding/HotkeyTokenPill.h"

#include "ui/onboarding/OnboardingPalette.h"
#include "ui/widgets/ViewStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont tokenFont()
{
    return viewstyle::systemFont(18, QFont::DemiBold);
}

} // namespace

HotkeyTokenPill::HotkeyTokenPill(const QStringList &tokens, qreal scale, QWidget *parent)
    : QWidget(parent)
    , m_tokens(tokens)
    , m_scale(scale)
{
    const QFontMetricsF metrics(tokenFont());
    qreal width = 0;
    for (const QString &token : tokens)
        width += metrics.horizontalAdvance(token);
    width += 4 * scale * qMax<qsizetype>(0, tokens.size() - 1) + 16 * scale;
    setFixedSize(qCeil(width), qCeil(metrics.height() + 8 * scale));
}

void HotkeyTokenPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(OnboardingPalette::pillBorder, 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10 * m_scale, 10 * m_scale);
    painter.setFont(tokenFont());
    painter.setPen(OnboardingPalette::ink);
    const QFontMetricsF metrics(tokenFont());
    qreal x = 8 * m_scale;
    for (const QString &token : m_tokens) {
        const qreal advance = metrics.horizontalAdvance(token);
        painter.drawText(QRectF(x, 0, advance, height()), Qt::AlignCenter, token);
        x += advance + 4 * m_scale;
    }
}

#include "moc_HotkeyTokenPill.cpp"
