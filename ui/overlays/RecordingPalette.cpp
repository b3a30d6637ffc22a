#include "ui/overlays/RecordingPalette.h"

namespace RecordingPalette {

const QColor &grey()
{
    static const QColor colour = QColor::fromRgbF(0.62f, 0.66f, 0.78f);
    return colour;
}

const QColor &green()
{
    static const QColor colour = QColor::fromRgbF(0.26f, 0.84f, 0.68f);
    return colour;
}

const QColor &purple()
{
    static const QColor colour = QColor::fromRgbF(0.56f, 0.47f, 0.96f);
    return colour;
}

const QColor &red()
{
    static const QColor colour = QColor::fromRgbF(0.92f, 0.38f, 0.42f);
    return colour;
}

const QColor &amber()
{
    static const QColor colour = QColor::fromRgbF(0.95f, 0.68f, 0.32f);
    return colour;
}

const QColor &blue()
{
    static const QColor colour = QColor::fromRgbF(0.35f, 0.55f, 0.98f);
    return colour;
}

const QColor &sky()
{
    static const QColor colour = QColor::fromRgbF(0.28f, 0.63f, 0.94f);
    return colour;
}

const QColor &violet()
{
    static const QColor colour = QColor::fromRgbF(0.67f, 0.52f, 0.96f);
    return colour;
}

QColor white(qreal opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

} // namespace RecordingPalette
