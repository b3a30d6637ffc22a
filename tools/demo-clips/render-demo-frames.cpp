// Draws the frames of the onboarding's two demo clips: "mic" (holding the dictation key records,
// releasing it turns the speech into text) and "paste" (the text lands at the cursor of another
// window). Writes <out>/<clip>/frame-NNN.png; make-demo-clips.sh encodes them.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int width = 480;
constexpr int height = 380;
constexpr int framesPerSecond = 25;
constexpr int frameCount = 4 * framesPerSecond;
constexpr double pressAt = 0.6;
constexpr double releaseAt = 2.6;
constexpr double typedBy = 3.3;

const QColor background(0xF6, 0xF6, 0xF8);
const QColor ink(0x1F, 0x1F, 0x24);
const QColor accent(0x2F, 0x6B, 0xFF);
const QString spoken = QStringLiteral("See you at the station at six.");

bool keyHeld(double t)
{
    return t >= pressAt && t < releaseAt;
}

// The part of the spoken sentence already typed at time t.
QString typedText(double t)
{
    if (t < releaseAt)
        return {};
    const double share = std::min(1.0, (t - releaseAt) / (typedBy - releaseAt));
    return spoken.left(qRound(share * spoken.size()));
}

void drawKey(QPainter &p, double t, const QPointF &centre)
{
    const bool held = keyHeld(t);
    const QRectF cap(centre.x() - 70, centre.y() - 28 + (held ? 4 : 0), 140, 52);
    if (!held) {
        p.setBrush(QColor(0xD4, 0xD4, 0xDA));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(cap.translated(0, 5), 12, 12);
    }
    p.setBrush(held ? accent : Qt::white);
    p.setPen(QPen(QColor(0xCF, 0xCF, 0xD6), 1.5));
    p.drawRoundedRect(cap, 12, 12);
    QFont font(QStringLiteral("DejaVu Sans"), 15, QFont::DemiBold);
    p.setFont(font);
    p.setPen(held ? Qt::white : ink);
    p.drawText(cap, Qt::AlignCenter, QStringLiteral("Right Ctrl"));
}

void drawLevels(QPainter &p, double t, const QPointF &centre)
{
    if (!keyHeld(t))
        return;
    const QRectF pill(centre.x() - 60, centre.y() - 18, 120, 36);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(pill, 18, 18);
    p.setBrush(Qt::white);
    for (int bar = 0; bar < 9; ++bar) {
        const double level = 0.25 + 0.75 * std::fabs(std::sin(t * 9.0 + bar * 0.8) * std::cos(t * 3.1 + bar * 0.35));
        const double h = 4 + 20 * level;
        p.drawRoundedRect(QRectF(pill.left() + 22 + bar * 9, centre.y() - h / 2, 5, h), 2.5, 2.5);
    }
}

void drawCaret(QPainter &p, double t, const QPointF &at)
{
    if (std::fmod(t, 1.0) < 0.55) {
        p.setPen(QPen(accent, 2));
        p.drawLine(at, at + QPointF(0, 20));
    }
}

void drawTextLine(QPainter &p, double t, const QRectF &box)
{
    QFont font(QStringLiteral("DejaVu Sans"), 13);
    p.setFont(font);
    p.setPen(ink);
    const QString text = typedText(t);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    const qreal end = box.left() + QFontMetricsF(font).horizontalAdvance(text) + 2;
    drawCaret(p, t, QPointF(end, box.center().y() - 10));
}

void drawMicFrame(QPainter &p, double t)
{
    const QRectF field(40, 70, 400, 64);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xE2, 0xE2, 0xE8), 1.5));
    p.drawRoundedRect(field, 16, 16);
    drawTextLine(p, t, field.adjusted(20, 0, -20, 0));
    drawLevels(p, t, QPointF(width / 2.0, 200));
    drawKey(p, t, QPointF(width / 2.0, 290));
}

void drawPasteFrame(QPainter &p, double t)
{
    const QRectF window(40, 36, 400, 190);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xE2, 0xE2, 0xE8), 1.5));
    p.drawRoundedRect(window, 14, 14);
    QPainterPath titleBar;
    titleBar.setFillRule(Qt::WindingFill);
    titleBar.addRoundedRect(QRectF(window.left(), window.top(), window.width(), 34), 14, 14);
    titleBar.addRect(QRectF(window.left(), window.top() + 17, window.width(), 17));
    p.fillPath(titleBar, QColor(0xEE, 0xEE, 0xF2));
    for (int dot = 0; dot < 3; ++dot) {
        p.setBrush(QColor(0xC8, 0xC8, 0xD0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(window.left() + 20 + dot * 16, window.top() + 17), 5, 5);
    }
    p.setPen(QColor(0xA0, 0xA0, 0xAA));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    p.drawText(QRectF(window.left(), window.top(), window.width(), 34), Qt::AlignCenter, QStringLiteral("Notes"));
    p.setPen(QColor(0x8A, 0x8A, 0x94));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 13));
    p.drawText(QRectF(window.left() + 20, window.top() + 50, 360, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Dinner on Friday?"));
    drawTextLine(p, t, QRectF(window.left() + 20, window.top() + 84, 360, 24));
    drawKey(p, t, QPointF(width / 2.0, 300));
}

bool writeClip(const QString &folder, void (*draw)(QPainter &, double))
{
    if (!QDir().mkpath(folder))
        return false;
    for (int frame = 0; frame < frameCount; ++frame) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(background);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, double(frame) / framesPerSecond);
        painter.end();
        if (!image.save(QStringLiteral("%1/frame-%2.png").arg(folder).arg(frame, 3, 10, QLatin1Char('0'))))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    return writeClip(out + QStringLiteral("/mic"), drawMicFrame) && writeClip(out + QStringLiteral("/paste"), drawPasteFrame) ? 0
                                                                                                                              : 1;
}
