// Draws the onboarding's pictures (step icons, the landing's feature cards, the keyboard of the
// hotkey step, the practice card's background) and the new user's (the home guide's hero and
// cards, the welcome prompt's avatar) into the folder given, at twice or three times their shown
// size. make-onboarding-pictures.sh builds and runs it.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor ink(38, 38, 42);
const QColor paper(250, 250, 250);
const QColor line(222, 222, 228);
const QColor orange(255, 110, 60);

using Drawing = std::function<void(QPainter &, const QSizeF &)>;

bool save(const QDir &folder, const QString &name, QSize size, const Drawing &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter, QSizeF(size));
    painter.end();
    return image.save(folder.filePath(name + QStringLiteral(".png")));
}

void fillGradient(QPainter &painter, const QSizeF &size, const QColor &top, const QColor &bottom)
{
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(QRectF(QPointF(), size), gradient);
}

// Step icons: a coloured square with a white glyph, drawn 3 times the 52-point icon.
void microphoneGlyph(QPainter &painter, const QPointF &centre, qreal unit)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(centre.x() - 5 * unit, centre.y() - 11 * unit, 10 * unit, 16 * unit), 5 * unit, 5 * unit);
    painter.setPen(QPen(Qt::white, 2.2 * unit, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(centre.x() - 8 * unit, centre.y() - 6 * unit, 16 * unit, 14 * unit), 180 * 16, 180 * 16);
    painter.drawLine(QPointF(centre.x(), centre.y() + 8 * unit), QPointF(centre.x(), centre.y() + 12 * unit));
}

void clipboardGlyph(QPainter &painter, const QPointF &centre, qreal unit)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(centre.x() - 8 * unit, centre.y() - 9 * unit, 16 * unit, 20 * unit), 3 * unit, 3 * unit);
    painter.setBrush(QColor(130, 180, 250));
    painter.drawRoundedRect(QRectF(centre.x() - 4 * unit, centre.y() - 11 * unit, 8 * unit, 5 * unit), 1.5 * unit, 1.5 * unit);
    painter.setPen(QPen(QColor(130, 180, 250), 1.8 * unit, Qt::SolidLine, Qt::RoundCap));
    for (int row = 0; row < 3; ++row) {
        const qreal y = centre.y() - 1 * unit + row * 4.5 * unit;
        painter.drawLine(QPointF(centre.x() - 4.5 * unit, y), QPointF(centre.x() + (row == 2 ? 1 : 4.5) * unit, y));
    }
}

void textGlyph(QPainter &painter, const QRectF &box, const QString &text, qreal pixelSize)
{
    QFont font;
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

void infoGlyph(QPainter &painter, const QPointF &centre, qreal unit)
{
    painter.setPen(QPen(Qt::white, 2.2 * unit));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 10 * unit, 10 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(centre.x(), centre.y() - 5 * unit), 1.6 * unit, 1.6 * unit);
    painter.drawRoundedRect(QRectF(centre.x() - 1.3 * unit, centre.y() - 1.5 * unit, 2.6 * unit, 8 * unit), 1.3 * unit,
                            1.3 * unit);
}

Drawing icon(const QColor &top, const QColor &bottom, const std::function<void(QPainter &, const QPointF &, qreal)> &glyph)
{
    return [=](QPainter &painter, const QSizeF &size) {
        fillGradient(painter, size, top, bottom);
        glyph(painter, QPointF(size.width() / 2, size.height() / 2), size.width() / 52);
    };
}

// Feature cards of the landing step (330 × 340 points, drawn twice that).
void window(QPainter &painter, const QRectF &frame, const QString &title, int lines, qreal unit)
{
    painter.setPen(QPen(line, unit));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(frame, 10 * unit, 10 * unit);
    QFont font;
    font.setPixelSize(qRound(11 * unit));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(frame.adjusted(12 * unit, 8 * unit, -12 * unit, 0), Qt::AlignLeft | Qt::AlignTop, title);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(232, 232, 236));
    for (int row = 0; row < lines; ++row) {
        const qreal width = frame.width() - 24 * unit - (row % 2) * 30 * unit;
        painter.drawRoundedRect(QRectF(frame.left() + 12 * unit, frame.top() + (30 + row * 14) * unit, width, 6 * unit), 3 * unit,
                                3 * unit);
    }
}

void featureScene(QPainter &painter, const QSizeF &size)
{
    const qreal unit = size.width() / 330;
    fillGradient(painter, size, QColor(255, 244, 236), QColor(255, 232, 218));
    window(painter, QRectF(24 * unit, 40 * unit, 200 * unit, 110 * unit), QStringLiteral("Chat"), 4, unit);
    window(painter, QRectF(96 * unit, 130 * unit, 210 * unit, 100 * unit), QStringLiteral("Mail"), 3, unit);
    window(painter, QRectF(40 * unit, 210 * unit, 220 * unit, 100 * unit), QStringLiteral("Notes"), 3, unit);
}

// A white card with a thin outline on the blue backdrop of the precision and document pictures.
void whiteCardOnBlue(QPainter &painter, const QSizeF &size, const QRectF &card, qreal radius, qreal unit)
{
    fillGradient(painter, size, QColor(238, 244, 255), QColor(224, 234, 255));
    painter.setPen(QPen(line, unit));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, radius, radius);
}

void featurePrecision(QPainter &painter, const QSizeF &size)
{
    const qreal unit = size.width() / 330;
    const QRectF card(30 * unit, 90 * unit, 270 * unit, 150 * unit);
    whiteCardOnBlue(painter, size, card, 14 * unit, unit);
    QFont font;
    font.setPixelSize(qRound(17 * unit));
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(card.adjusted(20 * unit, 22 * unit, -20 * unit, 0), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Meet Vendral at"));
    const QRectF marked(card.left() + 20 * unit, card.top() + 56 * unit, 130 * unit, 30 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 110, 60, 40));
    painter.drawRoundedRect(marked, 6 * unit, 6 * unit);
    painter.setPen(orange);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.drawText(marked, Qt::AlignCenter, QStringLiteral("10:30"));
    const QPointF tick(card.right() - 46 * unit, card.bottom() - 44 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(52, 199, 89));
    painter.drawEllipse(tick, 18 * unit, 18 * unit);
    QPainterPath check;
    check.moveTo(tick + QPointF(-8 * unit, 0));
    check.lineTo(tick + QPointF(-2 * unit, 6 * unit));
    check.lineTo(tick + QPointF(9 * unit, -6 * unit));
    painter.setPen(QPen(Qt::white, 3.5 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
}

// A filled rounded shape without outline on the green backdrop of the natural and code pictures.
void filledShapeOnGreen(QPainter &painter, const QSizeF &size, const QRectF &shape, qreal radius, const QColor &fill)
{
    fillGradient(painter, size, QColor(240, 250, 242), QColor(224, 244, 230));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, radius, radius);
}

void featureNatural(QPainter &painter, const QSizeF &size)
{
    const qreal unit = size.width() / 330;
    const QRectF bubble(40 * unit, 70 * unit, 250 * unit, 90 * unit);
    filledShapeOnGreen(painter, size, bubble, 24 * unit, QColor(52, 199, 89));
    painter.setBrush(Qt::white);
    const qreal heights[] = {18, 34, 52, 30, 44, 62, 40, 24, 48, 30, 16};
    for (int bar = 0; bar < 11; ++bar) {
        const qreal height = heights[bar] * unit;
        painter.drawRoundedRect(
            QRectF(bubble.left() + (38 + bar * 17) * unit, bubble.center().y() - height / 2, 7 * unit, height), 3.5 * unit,
            3.5 * unit);
    }
    window(painter, QRectF(40 * unit, 190 * unit, 250 * unit, 100 * unit), QStringLiteral("Text"), 4, unit);
}

// The keyboard of the hotkey step (480 × 380 points, drawn twice that); the right Ctrl key lights
// up when pressed.
void keyboard(QPainter &painter, const QSizeF &size, bool pressed)
{
    const qreal unit = size.width() / 480;
    painter.fillRect(QRectF(QPointF(), size), paper);
    const QRectF board(30 * unit, 80 * unit, 420 * unit, 220 * unit);
    painter.setPen(QPen(line, unit));
    painter.setBrush(QColor(240, 240, 244));
    painter.drawRoundedRect(board, 16 * unit, 16 * unit);
    const qreal keySize = 30 * unit;
    const qreal gap = 6 * unit;
    QFont font;
    font.setPixelSize(qRound(10 * unit));
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 11; ++column) {
            const QRectF key(board.left() + 16 * unit + column * (keySize + gap) + (row % 2) * 8 * unit,
                             board.top() + 16 * unit + row * (keySize + gap), keySize, keySize);
            painter.setPen(QPen(line, unit));
            painter.setBrush(Qt::white);
            painter.drawRoundedRect(key, 6 * unit, 6 * unit);
        }
    }
    const qreal bottom = board.top() + 16 * unit + 4 * (keySize + gap);
    const struct
    {
        const char *label;
        qreal width;
        bool isRightCtrl;
    } keys[] = {{"Ctrl", 46, false}, {"Alt", 40, false}, {"", 194, false}, {"Alt", 40, false}, {"Ctrl", 46, true}};
    qreal x = board.left() + 16 * unit;
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    for (const auto &key : keys) {
        const QRectF box(x, bottom, key.width * unit, keySize);
        const bool lit = key.isRightCtrl && pressed;
        painter.setPen(QPen(lit ? orange : line, (lit ? 2 : 1) * unit));
        painter.setBrush(lit ? QColor(255, 110, 60, 36) : Qt::white);
        painter.drawRoundedRect(box, 6 * unit, 6 * unit);
        painter.setPen(lit ? orange : ink);
        painter.drawText(box, Qt::AlignCenter, QString::fromLatin1(key.label));
        x += key.width * unit + gap;
    }
}

void practiceBackground(QPainter &painter, const QSizeF &size)
{
    fillGradient(painter, size, QColor(255, 164, 118), QColor(255, 128, 86));
}

// The recording capsule: a dark pill with a white waveform.
void capsule(QPainter &painter, const QPointF &centre, qreal unit)
{
    const QRectF pill(centre.x() - 70 * unit, centre.y() - 22 * unit, 140 * unit, 44 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(pill, 22 * unit, 22 * unit);
    painter.setBrush(Qt::white);
    const qreal heights[] = {8, 16, 26, 14, 22, 30, 18, 10, 20, 12};
    for (int bar = 0; bar < 10; ++bar) {
        const qreal height = heights[bar] * unit;
        painter.drawRoundedRect(QRectF(pill.left() + (26 + bar * 9.5) * unit, centre.y() - height / 2, 4 * unit, height),
                                2 * unit, 2 * unit);
    }
}

// A short row of placeholder text, the way the windows show it.
void textRow(QPainter &painter, const QRectF &row, const QColor &colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(row, row.height() / 2, row.height() / 2);
}

// The home guide's hero (1080 × 423.5 points, drawn twice that): speech in the capsule becoming
// text in the windows on either side.
void guideHero(QPainter &painter, const QSizeF &size)
{
    const qreal unit = size.width() / 1080;
    fillGradient(painter, size, QColor(244, 244, 255), QColor(232, 234, 255));
    window(painter, QRectF(90 * unit, 70 * unit, 320 * unit, 180 * unit), QStringLiteral("Chat"), 6, unit * 1.6);
    window(painter, QRectF(670 * unit, 150 * unit, 320 * unit, 190 * unit), QStringLiteral("Notes"), 6, unit * 1.6);
    painter.setPen(QPen(QColor(150, 150, 240), 3 * unit, Qt::DashLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath flow;
    flow.moveTo(415 * unit, 170 * unit);
    flow.cubicTo(470 * unit, 300 * unit, 610 * unit, 120 * unit, 665 * unit, 240 * unit);
    painter.drawPath(flow);
    capsule(painter, QPointF(540 * unit, 330 * unit), 1.6 * unit);
}

// The home guide's cards (about 350 × 140 points, drawn twice that).
void guideChat(QPainter &painter, const QSizeF &size)
{
    const qreal unit = size.width() / 350;
    fillGradient(painter, size, QColor(255, 246, 240), QColor(255, 236, 224));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(40 * unit, 24 * unit, 170 * unit, 38 * unit), 14 * unit, 14 * unit);
    textRow(painter, QRectF(56 * unit, 39 * unit, 120 * unit, 8 * unit), QColor(225, 225, 230));
    painter.setBrush(orange);
    painter.drawRoundedRect(QRectF(140 * unit, 76 * unit, 170 * unit, 38 * unit), 14 * unit, 14 * unit);
    textRow(painter, QRectF(156 * unit, 91 * unit, 130 * unit, 8 * unit), QColor(255, 255, 255, 210));
}

void guideDocument(QPainter &painter, const QSizeF &size)
{
    const qreal unit = size.width() / 350;
    const QRectF page(100 * unit, 16 * unit, 150 * unit, 124 * unit);
    whiteCardOnBlue(painter, size, page, 8 * unit, unit);
    textRow(painter, QRectF(page.left() + 16 * unit, page.top() + 16 * unit, 80 * unit, 9 * unit), QColor(110, 160, 245));
    for (int row = 0; row < 5; ++row)
        textRow(painter,
                QRectF(page.left() + 16 * unit, page.top() + (38 + row * 15) * unit, (row == 4 ? 70 : 118) * unit, 6 * unit),
                QColor(225, 225, 232));
}

void guideCode(QPainter &painter, const QSizeF &size)
{
    const qreal unit = size.width() / 350;
    const QRectF editor(60 * unit, 18 * unit, 230 * unit, 122 * unit);
    filledShapeOnGreen(painter, size, editor, 10 * unit, QColor(40, 42, 54));
    const QColor colours[] = {QColor(255, 121, 198), QColor(139, 233, 253), QColor(80, 250, 123), QColor(241, 250, 140)};
    const qreal indents[] = {0, 16, 16, 32, 16, 0};
    const qreal widths[] = {90, 120, 70, 100, 60, 40};
    for (int row = 0; row < 6; ++row)
        textRow(painter,
                QRectF(editor.left() + (18 + indents[row]) * unit, editor.top() + (16 + row * 16) * unit, widths[row] * unit,
                       6 * unit),
                colours[row % 4]);
}

// The welcome prompt's avatar (72 points, drawn three times that): the capsule's waveform in an
// orange circle.
void welcomeAvatar(QPainter &painter, const QSizeF &size)
{
    const qreal unit = size.width() / 72;
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(255, 160, 112));
    gradient.setColorAt(1, QColor(255, 110, 60));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QRectF(QPointF(), size));
    painter.setBrush(Qt::white);
    const qreal heights[] = {10, 20, 30, 20, 10};
    for (int bar = 0; bar < 5; ++bar) {
        const qreal height = heights[bar] * unit;
        painter.drawRoundedRect(QRectF((20 + bar * 7) * unit, 36 * unit - height / 2, 4 * unit, height), 2 * unit, 2 * unit);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QSize iconSize(156, 156);
    bool saved = save(folder, QStringLiteral("onboarding_icon_mic"), iconSize,
                      icon(QColor(255, 160, 112), QColor(255, 120, 76), microphoneGlyph))
        && save(folder, QStringLiteral("onboarding_icon_paste"), iconSize,
                icon(QColor(150, 196, 255), QColor(110, 160, 245), clipboardGlyph))
        && save(folder, QStringLiteral("onboarding_icon_fn"), iconSize,
                icon(QColor(96, 214, 140), QColor(56, 184, 104),
                     [](QPainter &painter, const QPointF &centre, qreal unit) {
                         textGlyph(painter, QRectF(centre.x() - 20 * unit, centre.y() - 20 * unit, 40 * unit, 40 * unit),
                                   QStringLiteral("Fn"), 18 * unit);
                     }))
        && save(folder, QStringLiteral("onboarding_icon_info"), iconSize,
                icon(QColor(150, 150, 255), QColor(110, 110, 240), infoGlyph));
    const QSize featureSize(660, 680);
    saved = saved && save(folder, QStringLiteral("onboarding_feature_scene"), featureSize, featureScene)
        && save(folder, QStringLiteral("onboarding_feature_precision"), featureSize, featurePrecision)
        && save(folder, QStringLiteral("onboarding_feature_natural"), featureSize, featureNatural);
    const QSize keyboardSize(960, 760);
    saved = saved
        && save(folder, QStringLiteral("onboarding_keyboard_default"), keyboardSize,
                [](QPainter &painter, const QSizeF &size) { keyboard(painter, size, false); })
        && save(folder, QStringLiteral("onboarding_keyboard_fn_pressed"), keyboardSize,
                [](QPainter &painter, const QSizeF &size) { keyboard(painter, size, true); })
        && save(folder, QStringLiteral("onboarding_practice_background"), QSize(704, 560), practiceBackground);
    const QSize guideCardSize(700, 280);
    saved = saved && save(folder, QStringLiteral("new_onboarding_hero_1080"), QSize(2160, 847), guideHero)
        && save(folder, QStringLiteral("new_onboarding_chat"), guideCardSize, guideChat)
        && save(folder, QStringLiteral("new_onboarding_doc"), guideCardSize, guideDocument)
        && save(folder, QStringLiteral("new_onboarding_code"), guideCardSize, guideCode)
        && save(folder, QStringLiteral("new_onboarding_avatar"), QSize(216, 216), welcomeAvatar);
    return saved ? 0 : 1;
}
