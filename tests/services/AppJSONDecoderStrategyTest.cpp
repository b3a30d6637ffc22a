#include "services/AppJSONDecoderStrategy.h"
#include "services/AppDomainKey.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"
#include "tests/services/RequestLayerFixture.h"

#include "orv/OrvJSONCodingError.h"
#include "orv/OrvNetworkError.h"

#include <gtest/gtest.h>

#include <ostream>

using devservice::DevResponse;
using Strategy = AppJSONDecoderStrategy;

namespace {

const QDateTime whole(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
const QDateTime withMilliseconds = whole.addMSecs(678);

// The outcome of decoding one date: the date, or the description of the coding error.
struct DateOutcome
{
    std::optional<QDateTime> date;
    QString error;

    static DateOutcome decoded(const QDateTime &date) { return {date, {}}; }
    static DateOutcome failure(const QString &description) { return {std::nullopt, description}; }
    bool operator==(const DateOutcome &) const = default;
};

void PrintTo(const DateOutcome &outcome, std::ostream *out)
{
    *out << (outcome.date ? outcome.date->toString(Qt::ISODateWithMs).toStdString()
                          : "error \"" + outcome.error.toStdString() + '"');
}

DateOutcome decodeDate(Strategy strategy, const QJsonValue &value)
{
    try {
        return DateOutcome::decoded(makeDecoder(strategy)->decodeDate(value));
    } catch (const OrvJSONCodingError &error) {
        return DateOutcome::failure(error.localizedDescription());
    }
}

// A payload with a date, read with the decoder of its request.
struct Stamped
{
    QDateTime createdAt;

    static Stamped fromJson(const QJsonValue &json, const OrvJSONDecoder &decoder)
    {
        return {decoder.decodeDate(json.toObject().value(QStringLiteral("createdAt")))};
    }
};

} // namespace

TEST(AppJSONDecoderStrategyTest, KeysAreConvertedFromSnakeCaseOnlyByTheSnakeCaseStrategies)
{
    for (const Strategy strategy :
         {Strategy::snakeCase, Strategy::useDefaultKeys, Strategy::iso8601, Strategy::iso8601WithMilliseconds,
          Strategy::useDefaultKeysISO8601WithMilliseconds, Strategy::snakeCaseISO8601WithMilliseconds}) {
        SCOPED_TRACE(int(strategy));
        const bool fromSnakeCase = strategy == Strategy::snakeCase || strategy == Strategy::snakeCaseISO8601WithMilliseconds;
        EXPECT_EQ(makeDecoder(strategy)->parse(R"({"access_token":1})").toObject().contains(QStringLiteral("accessToken")),
                  fromSnakeCase);
    }
}

// Rows: what the service sends; columns: the default dates (snakeCase, useDefaultKeys: seconds
// since 2001), iso8601, and the three strategies with milliseconds.
TEST(AppJSONDecoderStrategyTest, EachStrategyDecodesTheDatesOfItsForm)
{
    struct Case
    {
        const char *name;
        QJsonValue sent;
        DateOutcome asDefault;
        DateOutcome asISO8601;
        DateOutcome withOptionalMilliseconds;
    };
    const QString expectedNumber = QStringLiteral("Expected to decode a number but found a string instead.");
    const QString notISO8601 = QStringLiteral("Expected date string to be ISO8601-formatted.");
    const QList<Case> cases = {
        {"milliseconds", QStringLiteral("2025-01-02T03:04:05.678Z"), DateOutcome::failure(expectedNumber),
         DateOutcome::failure(notISO8601), DateOutcome::decoded(withMilliseconds)},
        {"whole seconds", QStringLiteral("2025-01-02T03:04:05Z"), DateOutcome::failure(expectedNumber),
         DateOutcome::decoded(whole), DateOutcome::decoded(whole)},
        {"an offset", QStringLiteral("2025-01-02T11:04:05+08:00"), DateOutcome::failure(expectedNumber),
         DateOutcome::decoded(whole), DateOutcome::decoded(whole)},
        {"a space and no zone", QStringLiteral("2025-01-02 03:04:05"), DateOutcome::failure(expectedNumber),
         DateOutcome::failure(notISO8601), DateOutcome::failure(QStringLiteral("invalid date 2025-01-02 03:04:05"))},
        {"seconds since 2001", 757479845.678, DateOutcome::decoded(withMilliseconds),
         DateOutcome::failure(QStringLiteral("Expected to decode a string but found a number instead.")),
         DateOutcome::failure(QStringLiteral("Expected a date string"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeDate(Strategy::snakeCase, c.sent), c.asDefault);
        EXPECT_EQ(decodeDate(Strategy::useDefaultKeys, c.sent), c.asDefault);
        EXPECT_EQ(decodeDate(Strategy::iso8601, c.sent), c.asISO8601);
        for (const Strategy strategy : {Strategy::iso8601WithMilliseconds, Strategy::useDefaultKeysISO8601WithMilliseconds,
                                        Strategy::snakeCaseISO8601WithMilliseconds})
            EXPECT_EQ(decodeDate(strategy, c.sent), c.withOptionalMilliseconds) << int(strategy);
    }
}

class AppJSONDecoderStrategyRequestTest : public RequestLayerTest
{
protected:
    HTTPAPIRequest stampedRequest(std::optional<Strategy> strategy)
    {
        return HTTPAPIRequest(AppDomainKey::asrApiKey, path, OrvHTTPMethod::get(), QJsonObject(), strategy);
    }
    void answer(const QJsonObject &data) { service().scriptNext("GET", path, DevResponse::envelope(data)); }

    const QString path = QStringLiteral("/stamped");
};

TEST_F(AppJSONDecoderStrategyRequestTest, ThePayloadReadsItsDatesWithTheStrategyOfItsRequest)
{
    answer({{QStringLiteral("created_at"), QStringLiteral("2025-01-02T03:04:05.678Z")}});
    const Stamped snake = testsupport::runTask(
        AppNetworkService::sendRequest<Stamped>(stampedRequest(Strategy::snakeCaseISO8601WithMilliseconds)));
    EXPECT_EQ(snake.createdAt, withMilliseconds);

    answer({{QStringLiteral("createdAt"), 757479845.678}});
    EXPECT_EQ(testsupport::runTask(AppNetworkService::sendRequest<Stamped>(stampedRequest(Strategy::useDefaultKeys))).createdAt,
              withMilliseconds);

    answer({{QStringLiteral("created_at"), QStringLiteral("2025-01-02 03:04:05")}});
    const auto failed = expectError<OrvNetworkError>(
        AppNetworkService::sendRequest<Stamped>(stampedRequest(Strategy::snakeCaseISO8601WithMilliseconds)));
    EXPECT_EQ(failed.kind(), OrvNetworkError::Kind::DecodingFailed) << "a date of neither form fails the whole decoding";
    EXPECT_TRUE(failed.localizedDescription().endsWith(QStringLiteral("invalid date 2025-01-02 03:04:05")));
}
