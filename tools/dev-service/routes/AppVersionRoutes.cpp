#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonObject>

namespace devservice {

// The version endpoint: an unsigned GET with "platform" and "channel" (the version check adds
// "version"); without them the request is refused, so a client that forgets one is caught. It
// answers with the channel's release, or 404 ("no release") for a channel without one. While the
// feed holds no release at all, a request without "version" (the route probes and the network
// diagnostics, which only look for an answer) gets an empty envelope. Its releases are Linux ones:
// another platform finds none (404), as it would on the real service. The downloads route serves
// each published release's tarball under the name its record gives.
void addAppVersionRoutes(DevService &service)
{
    service.addRoute("GET", QStringLiteral("/agent-asr/app/version"), [&service](const DevRequest &request) {
        for (const QString &key : {QStringLiteral("platform"), QStringLiteral("channel")}) {
            if (!request.query.hasQueryItem(key))
                return DevResponse::businessError(400, QStringLiteral("missing ") + key, 400);
        }
        const ReleaseFeed &feed = service.state().releases();
        if (feed.isEmpty() && !request.query.hasQueryItem(QStringLiteral("version")))
            return DevResponse::envelope(QJsonObject());
        if (request.query.queryItemValue(QStringLiteral("platform"), QUrl::FullyDecoded) != ReleaseFeed::platform)
            return DevResponse::raw("no release for this platform", "text/plain", 404);
        const QString channel = request.query.queryItemValue(QStringLiteral("channel"), QUrl::FullyDecoded);
        if (!feed.release(channel))
            return DevResponse::raw("no release for this channel", "text/plain", 404);
        return DevResponse::envelope(feed.record(channel, service.baseUrl().toString()));
    });
    service.addRoute("GET", ReleaseFeed::downloadsPath + QStringLiteral(":channel/:file"), [&service](const DevRequest &request) {
        const ReleaseFeed::Release *release = service.state().releases().release(
            request.pathParameters.value(QStringLiteral("channel")));
        if (!release || request.pathParameters.value(QStringLiteral("file")) != ReleaseFeed::tarballName(*release))
            return DevResponse::raw("not found", "text/plain", 404);
        return DevResponse::raw(release->tarball, "application/gzip");
    });
}

} // namespace devservice
