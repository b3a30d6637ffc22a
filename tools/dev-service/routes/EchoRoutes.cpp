// Routes for exercising an HTTP client: echo, chosen status and business codes, slow answers,
// a multipart receiver, downloads of a given size, compressed bodies (one that fails to
// decompress), and a token that expires until refreshed.
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <memory>

namespace devservice {

namespace {

const QList<QByteArray> allMethods = {"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"};

QJsonObject describe(const DevRequest &request)
{
    QJsonObject query;
    for (const auto &[name, value] : request.query.queryItems(QUrl::FullyDecoded))
        query.insert(name, value);
    QJsonObject headers;
    for (const auto &[name, value] : request.headers)
        headers.insert(QString::fromLatin1(name).toLower(), QString::fromUtf8(value));
    return {
        {QStringLiteral("method"), QString::fromLatin1(request.method)},
        {QStringLiteral("path"), request.path},
        {QStringLiteral("rawQuery"), request.query.query(QUrl::FullyEncoded)},
        {QStringLiteral("query"), query},
        {QStringLiteral("headers"), headers},
        {QStringLiteral("body"), QString::fromUtf8(request.body)},
    };
}

QByteArray parameter(const QByteArray &header, const char *name)
{
    const QRegularExpression pattern(QStringLiteral("%1=\"([^\"]*)\"").arg(QLatin1String(name)));
    const auto match = pattern.match(QString::fromUtf8(header));
    return match.hasMatch() ? match.captured(1).toUtf8() : QByteArray();
}

// The parts of a multipart/form-data body, in order, as {name, filename, contentType, size, text}.
QJsonArray multipartParts(const DevRequest &request)
{
    const QByteArray contentType = request.header("Content-Type");
    const qsizetype at = contentType.indexOf("boundary=");
    QJsonArray parts;
    if (at < 0)
        return parts;
    const QByteArray delimiter = "--" + contentType.mid(at + 9);
    const QByteArray &body = request.body;
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        if (body.mid(position, 2) == "--")
            break;
        position += 2; // CRLF after the delimiter
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", position);
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd);
        if (headersEnd < 0 || next < 0)
            break;
        const QByteArray headers = body.mid(position, headersEnd - position);
        const QByteArray content = body.mid(headersEnd + 4, next - headersEnd - 4);
        QByteArray partType;
        for (const QByteArray &line : headers.split('\n')) {
            if (line.toLower().startsWith("content-type:"))
                partType = line.mid(13).trimmed();
        }
        QJsonObject part{{QStringLiteral("name"), QString::fromUtf8(parameter(headers, "name"))},
                         {QStringLiteral("contentType"), QString::fromUtf8(partType)},
                         {QStringLiteral("size"), content.size()},
                         {QStringLiteral("text"), QString::fromUtf8(content.left(256))}};
        if (headers.contains("filename="))
            part.insert(QStringLiteral("filename"), QString::fromUtf8(parameter(headers, "filename")));
        parts.append(part);
        position = next + 2;
    }
    return parts;
}

// The token that /auth/refresh issued last; until the first refresh every token is expired.
struct TokenState
{
    int generation = 0;
    QByteArray current() const { return "token-" + QByteArray::number(generation); }
};

} // namespace

void addEchoRoutes(DevService &service)
{
    for (const QByteArray &method : allMethods) {
        for (const QString &path : {QStringLiteral("/echo"), QStringLiteral("/echo/:name")}) {
            service.addRoute(method, path, [](const DevRequest &request) { return DevResponse::json(describe(request)); });
        }
        // The HTTP status given in the path, with the request described in the body.
        service.addRoute(method, QStringLiteral("/status/:code"), [](const DevRequest &request) {
            return DevResponse::json(describe(request), request.pathParameters.value(QStringLiteral("code")).toInt());
        });
        // An envelope carrying the business code given in the path, with HTTP 200.
        service.addRoute(method, QStringLiteral("/business/:code"), [](const DevRequest &request) {
            return DevResponse::envelope(describe(request), request.pathParameters.value(QStringLiteral("code")).toInt());
        });
    }
    // Redirects n times, then describes the request.
    service.addRoute("GET", QStringLiteral("/redirect/:count"), [](const DevRequest &request) {
        const int count = request.pathParameters.value(QStringLiteral("count")).toInt();
        if (count <= 0)
            return DevResponse::json(describe(request));
        return DevResponse::raw({}, "text/plain", 302).withHeader("Location", "/redirect/" + QByteArray::number(count - 1));
    });
    service.addRoute("GET", QStringLiteral("/slow/:ms"), [](const DevRequest &request) {
        const auto delay = std::chrono::milliseconds(request.pathParameters.value(QStringLiteral("ms")).toInt());
        return DevResponse::envelope(describe(request)).withDelay(delay);
    });
    service.addRoute("GET", QStringLiteral("/empty/:code"), [](const DevRequest &request) {
        return DevResponse::raw({}, {}, request.pathParameters.value(QStringLiteral("code")).toInt());
    });
    service.addRoute("GET", QStringLiteral("/text"),
                     [](const DevRequest &) { return DevResponse::raw("plain text, not JSON", "text/plain"); });
    for (const QByteArray &method : {QByteArray("POST"), QByteArray("PUT")}) {
        service.addRoute(method, QStringLiteral("/multipart"), [](const DevRequest &request) {
            return DevResponse::envelope(
                QJsonObject{{QStringLiteral("contentType"), QString::fromUtf8(request.header("Content-Type"))},
                            {QStringLiteral("parts"), multipartParts(request)}});
        });
    }
    // N bytes of a repeating pattern; ?type= sets the content type.
    service.addRoute("GET", QStringLiteral("/bytes/:count"), [](const DevRequest &request) {
        const int count = request.pathParameters.value(QStringLiteral("count")).toInt();
        QByteArray body(count, Qt::Uninitialized);
        for (int i = 0; i < count; ++i)
            body[i] = char('a' + i % 26);
        const QString type = request.query.queryItemValue(QStringLiteral("type"));
        return DevResponse::raw(body, type.isEmpty() ? QByteArray("application/octet-stream") : type.toUtf8());
    });
    // The request described, deflated (a zlib stream: qCompress() without its length prefix).
    service.addRoute("GET", QStringLiteral("/deflate"), [](const DevRequest &request) {
        const QByteArray body = qCompress(QJsonDocument(describe(request)).toJson(QJsonDocument::Compact)).mid(4);
        return DevResponse::raw(body, "application/json").withHeader("Content-Encoding", "deflate");
    });
    // A body announced as gzip that does not inflate: a gzip header, then a block of a type that
    // does not exist.
    service.addRoute("GET", QStringLiteral("/gzip/corrupt"), [](const DevRequest &) {
        static const char bytes[] = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 3, '\xff', '\xff', '\xff', '\xff'};
        return DevResponse::raw(QByteArray(bytes, sizeof bytes), "application/json").withHeader("Content-Encoding", "gzip");
    });

    auto tokens = std::make_shared<TokenState>();
    service.addRoute("POST", QStringLiteral("/auth/refresh"), [tokens](const DevRequest &) {
        ++tokens->generation;
        return DevResponse::envelope(QJsonObject{{QStringLiteral("token"), QString::fromLatin1(tokens->current())}});
    });
    // Business code 410000 unless the bearer token is the one issued by the last refresh.
    service.addRoute("GET", QStringLiteral("/expiring"), [tokens](const DevRequest &request) {
        if (tokens->generation == 0 || request.header("Authorization") != "Bearer " + tokens->current())
            return DevResponse::businessError(410000, QStringLiteral("token expired"));
        return DevResponse::envelope(QJsonObject{{QStringLiteral("token"), QString::fromLatin1(tokens->current())}});
    });
}

} // namespace devservice
