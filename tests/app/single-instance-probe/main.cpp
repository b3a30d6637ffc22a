// The single-instance hand-off as `vendral` runs it, for tests that start it more than once. A
// first instance prints "listening <socket path>", then "url <url>" for every URL and "reopen"
// for every reopen request it receives; a later instance hands over its URL arguments, prints
// "forwarded" and exits 0.
#include "app/LaunchArguments.h"
#include "app/SingleInstanceChannel.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const LaunchArguments arguments = LaunchArguments::parse(QCoreApplication::arguments());
    SingleInstanceChannel channel;
    if (!channel.listenOrForward(arguments.urls)) {
        say(QStringLiteral("forwarded"));
        return 0;
    }
    QObject::connect(&channel, &SingleInstanceChannel::urlsOpened, [](const QList<QUrl> &urls) {
        for (const QUrl &url : urls)
            say(QStringLiteral("url ") + url.toString(QUrl::FullyEncoded));
    });
    QObject::connect(&channel, &SingleInstanceChannel::reopenRequested, [] { say(QStringLiteral("reopen")); });
    say(QStringLiteral("listening ") + channel.socketPath());
    return QCoreApplication::exec();
}
