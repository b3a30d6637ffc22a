// The request pipeline of OrvNetwork against a bare QNetworkAccessManager, both talking to the
// dev service in-process over loopback and decoding the same small JSON answer into a typed
// value: 2,000 sequential GETs, and 2,000 GETs with 50 in flight. Prints the medians of each
// pair and their ratio (OrvNetwork / bare).
#include "tools/dev-service/DevService.h"

#include "orv/OrvAuthInterceptor.h"
#include "orv/OrvBusinessStatusInterceptor.h"
#include "orv/OrvDomainManager.h"
#include "orv/OrvNetworkManager.h"
#include "orv/OrvRetryInterceptor.h"

#include "async/ReplyWait.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int requestCount = 2000;
constexpr int inFlight = 50;

struct Item
{
    qint64 itemId = 0;
    QString title;

    static Item fromJson(const QJsonValue &json)
    {
        const QJsonObject data = json.toObject().value(QStringLiteral("data")).toObject();
        return {data.value(QStringLiteral("itemId")).toInteger(), data.value(QStringLiteral("title")).toString()};
    }
};

struct Fixture
{
    devservice::DevService service;
    QNetworkAccessManager bare;
    QUrl itemUrl;

    Fixture()
    {
        service.addRoute("GET", QStringLiteral("/bench/item"), [](const devservice::DevRequest &) {
            return devservice::DevResponse::envelope(
                QJsonObject{{QStringLiteral("item_id"), 42}, {QStringLiteral("title"), QStringLiteral("benchmark")}});
        });
        service.listen();
        itemUrl = service.baseUrl().resolved(QUrl(QStringLiteral("/bench/item")));
        OrvDomainManager::shared().configure({{OrvEnvironment::production(), {{"api", service.baseUrl().toString()}}}});
        // The application's set-up: common headers, retries and business codes.
        OrvNetworkConfiguration::Builder builder;
        builder.addRequestInterceptor(std::make_shared<OrvAuthInterceptor>());
        builder.addRequestInterceptor(std::make_shared<OrvRetryInterceptor>());
        builder.addResponseInterceptor(std::make_shared<OrvBusinessStatusInterceptor>(
            QStringLiteral("code"), QSet<qint64>{0}, QSet<qint64>{410000}, nullptr, QSet<qint64>{400000}, nullptr));
        builder.setCommonHeadersProvider([](const std::optional<OrvDomainKey> &) {
            return OrvHTTPHeaders{{"Authorization", "Bearer benchmark"}};
        });
        builder.setJSONDecoder(OrvJSONDecoder::make(OrvJSONDecoder::KeyDecodingStrategy::ConvertFromSnakeCase));
        OrvNetworkManager::configure(builder.build());
    }
};

Fixture *fixture = nullptr;

QCoro::Task<void> bareGets(int count)
{
    const auto decoder = OrvJSONDecoder::make(OrvJSONDecoder::KeyDecodingStrategy::ConvertFromSnakeCase);
    for (int i = 0; i < count; ++i) {
        QNetworkRequest request(fixture->itemUrl);
        request.setRawHeader("Authorization", "Bearer benchmark");
        std::unique_ptr<QNetworkReply> reply(fixture->bare.get(request));
        co_await async::waitForReply(reply.get());
        const Item item = decoder->decode<Item>(reply->readAll());
        benchmark::DoNotOptimize(item.itemId);
    }
}

QCoro::Task<void> orvGets(int count)
{
    for (int i = 0; i < count; ++i) {
        const OrvResponse<Item> response = co_await OrvNetworkManager::shared().get<Item>("api", "/bench/item");
        benchmark::DoNotOptimize(response.data.itemId);
    }
}

QCoro::Task<void> countDown(QCoro::Task<void> work, int *remaining, QEventLoop *loop)
{
    co_await std::move(work);
    if (--*remaining == 0)
        loop->quit();
}

// Runs `workers` coroutines of `each` requests and spins the event loop until all have ended.
void runWorkers(QCoro::Task<void> (*work)(int), int workers, int each)
{
    QEventLoop loop;
    int remaining = workers;
    for (int i = 0; i < workers; ++i)
        countDown(work(each), &remaining, &loop);
    if (remaining > 0)
        loop.exec();
}

void sequentialBare(benchmark::State &state)
{
    for (auto _ : state)
        runWorkers(bareGets, 1, requestCount);
}

void sequentialOrv(benchmark::State &state)
{
    for (auto _ : state)
        runWorkers(orvGets, 1, requestCount);
}

void concurrentBare(benchmark::State &state)
{
    for (auto _ : state)
        runWorkers(bareGets, inFlight, requestCount / inFlight);
}

void concurrentOrv(benchmark::State &state)
{
    for (auto _ : state)
        runWorkers(orvGets, inFlight, requestCount / inFlight);
}

// Collects the median of each benchmark to print the ratios at the end.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Bare and OrvNetwork runs alternate in random order, so that a change of load on the machine
    // weighs on both alike.
    std::vector<char *> arguments(argv, argv + argc);
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaving);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    Fixture shared;
    fixture = &shared;
    using Function = void (*)(benchmark::State &);
    const std::pair<const char *, Function> benchmarks[] = {{"sequential/bare", sequentialBare},
                                                            {"sequential/orv", sequentialOrv},
                                                            {"concurrent50/bare", concurrentBare},
                                                            {"concurrent50/orv", concurrentOrv}};
    for (const auto &[name, function] : benchmarks) {
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *shape : {"sequential", "concurrent50"}) {
        const double bare = reporter.medians[std::string(shape) + "/bare"];
        const double orv = reporter.medians[std::string(shape) + "/orv"];
        if (bare > 0)
            std::printf("%s: %d GETs, median bare %.1f ms, OrvNetwork %.1f ms, ratio %.3f\n", shape, requestCount, bare, orv,
                        orv / bare);
    }
    OrvNetworkManager::reset();
    benchmark::Shutdown();
    return 0;
}
