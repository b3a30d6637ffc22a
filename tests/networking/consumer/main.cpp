// Uses the installed library through its public headers only, and catches what it throws by
// type: OrvNetworkError, and the same error through its base async::Error.
#include <orv/OrvDomainManager.h>
#include <orv/OrvEnvironment.h>
#include <orv/OrvNetworkConfiguration.h>
#include <orv/OrvNetworkError.h>
#include <orv/OrvNetworkManager.h>
#include <orv/OrvRequestBuilder.h>

#include <async/CancellationToken.h>
#include <async/Error.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QJsonValue>
#include <QTimer>

#include <cstdio>

namespace {

// What went wrong, or null when every call failed as it should.
QCoro::Task<const char *> useTheLibrary()
{
    OrvDomainManager::shared().configure({{OrvEnvironment::production(), {{"api", QStringLiteral("http://127.0.0.1:9")}}}});
    OrvNetworkManager::configure(OrvNetworkConfiguration::Builder().setTimeoutInterval(5).build());
    OrvNetworkManager &manager = OrvNetworkManager::shared();

    // A domain key nobody registered: the library fails the call before anything is sent.
    std::optional<OrvNetworkError::Kind> kind;
    try {
        co_await manager.request<QJsonValue>(OrvRequestBuilder::get("unregistered", "/"));
    } catch (const OrvNetworkError &error) {
        kind = error.kind();
    }
    if (kind != OrvNetworkError::Kind::InvalidURL)
        co_return "a call to an unregistered domain key did not end with OrvNetworkError InvalidURL";

    async::CancellationSource source;
    QString domain;
    try {
        co_await manager.request<QJsonValue>(OrvRequestBuilder::get("unregistered", "/"), source.token());
    } catch (const async::Error &error) {
        domain = error.domain();
    }
    if (domain != QStringLiteral("OrvNetwork.OrvNetworkError"))
        co_return "the library's error was not caught through async::Error";
    co_return nullptr;
}

QCoro::Task<void> run(int *status)
{
    const char *failure = co_await useTheLibrary();
    OrvNetworkManager::reset();
    if (failure)
        std::fprintf(stderr, "orv-consumer: %s\n", failure);
    else
        std::puts("orv-consumer: OrvNetworkError caught by type, also through async::Error");
    *status = failure ? 1 : 0;
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int status = 1;
    QTimer::singleShot(0, &app, [&status] { run(&status); });
    app.exec();
    return status;
}
