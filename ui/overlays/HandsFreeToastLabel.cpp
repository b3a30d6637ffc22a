#include "ui/overlays/HandsFreeToastLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// The last shown line of a text that goes on: as many whole characters of it as fit before an
// ellipsis (an emoji or a letter with its accents is never cut in two).
QString truncatedLine(const QString &line, const QFontMetricsF &metrics, qreal width)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, line);
    qsizetype kept = line.size();
    while (kept > 0 && metrics.horizontalAdvance(line.left(kept) + ellipsis) > width) {
        characters.setPosition(kept);
        kept = std::max<qsizetype>(characters.toPreviousBoundary(), 0);
    }
    return line.left(kept) + ellipsis;
}

} // namespace

HandsFreeToastLabel::HandsFreeToastLabel(const QString &text, const QFont &font, const QColor &color, int lineLimit,
                                         QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_color(color)
    , m_lineLimit(lineLimit)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList HandsFreeToastLabel::lines(const QString &text, const QFont &font, qreal width, int lineLimit)
{
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList result;
    bool goesOn = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        if (lineLimit > 0 && result.size() == lineLimit) {
            goesOn = true;
            break;
        }
        QString shown = laidOut.mid(line.textStart(), line.textLength());
        if (shown.endsWith(QChar::LineSeparator))
            shown.chop(1);
        result.append(shown);
    }
    layout.endLayout();
    if (goesOn)
        result.last() = truncatedLine(result.last(), QFontMetricsF(font), width);
    return result;
}

QSize HandsFreeToastLabel::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    qreal widest = 0;
    for (const QString &line : m_text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int width = int(std::ceil(widest));
    return {width, heightForWidth(width)};
}

QSize HandsFreeToastLabel::minimumSizeHint() const
{
    return {0, int(std::ceil(QFontMetricsF(m_font).lineSpacing()))};
}

int HandsFreeToastLabel::heightForWidth(int width) const
{
    return m_heights.height(width, [this](int at) {
        const qsizetype count = std::max<qsizetype>(lines(m_text, m_font, at, m_lineLimit).size(), 1);
        return int(std::ceil(count * QFontMetricsF(m_font).lineSpacing()));
    });
}

void HandsFreeToastLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    painter.setPen(m_color);
    const QFontMetricsF metrics(m_font);
    qreal baseline = metrics.ascent();
    for (const QString &line : shownLines()) {
        painter.drawText(QPointF(0, baseline), line);
        baseline += metrics.lineSpacing();
    }
}
