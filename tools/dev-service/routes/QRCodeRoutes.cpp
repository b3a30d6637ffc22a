#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QByteArray>
#include <QtEndian>

#include <array>

namespace devservice {

namespace {

// The community groups whose QR images the public web host serves; any other name is missing.
constexpr std::array<const char *, 2> groups{"feishu", "wechat"};
constexpr int modules = 21;
constexpr int moduleSize = 4;
constexpr int quietZone = 2;

quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    QByteArray length(4, Qt::Uninitialized);
    qToBigEndian(quint32(data.size()), length.data());
    png.append(length);
    const QByteArray typed = QByteArray(type) + data;
    png.append(typed);
    QByteArray crc(4, Qt::Uninitialized);
    qToBigEndian(crc32(typed), crc.data());
    png.append(crc);
}

// Dark for the three finder squares and, elsewhere, for a pattern drawn from the group's name,
// so that each group has a code of its own.
bool dark(int row, int column, uint seed)
{
    for (const auto &[top, left] : {std::pair{0, 0}, std::pair{0, modules - 7}, std::pair{modules - 7, 0}}) {
        const int r = row - top;
        const int c = column - left;
        if (r >= 0 && r < 7 && c >= 0 && c < 7)
            return r == 0 || r == 6 || c == 0 || c == 6 || (r >= 2 && r <= 4 && c >= 2 && c <= 4);
        if (r >= -1 && r <= 7 && c >= -1 && c <= 7)
            return false;
    }
    const uint mixed = (uint(row) * 73856093u) ^ (uint(column) * 19349663u) ^ seed;
    return (mixed * 2654435761u) >> 31;
}

// A small grey-scale PNG of a QR-like code.
QByteArray qrImage(const QByteArray &name)
{
    const int side = (modules + 2 * quietZone) * moduleSize;
    QByteArray pixels;
    pixels.reserve(side * (side + 1));
    const uint seed = uint(qHash(name));
    for (int y = 0; y < side; ++y) {
        pixels.append('\0'); // no filter
        for (int x = 0; x < side; ++x) {
            const int row = y / moduleSize - quietZone;
            const int column = x / moduleSize - quietZone;
            const bool inside = row >= 0 && row < modules && column >= 0 && column < modules;
            pixels.append(inside && dark(row, column, seed) ? '\0' : char(0xFF));
        }
    }
    QByteArray header(13, '\0');
    qToBigEndian(quint32(side), header.data());
    qToBigEndian(quint32(side), header.data() + 4);
    header[8] = 8; // bits per sample; colour type 0 (grey), deflate, no filter choice, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", qCompress(pixels).mid(4)); // the zlib stream without Qt's length prefix
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace

// The public web host's QR images of the community groups.
void addQRCodeRoutes(DevService &service)
{
    service.addRoute("GET", QStringLiteral("/palvorin/assets/qr_code/:file"), [](const DevRequest &request) {
        const QString file = request.pathParameters.value(QStringLiteral("file"));
        for (const char *group : groups) {
            if (file == QLatin1String(group) + QStringLiteral(".png"))
                return DevResponse::raw(qrImage(group), "image/png");
        }
        return DevResponse::raw("not found", "text/plain", 404);
    });
}

} // namespace devservice
