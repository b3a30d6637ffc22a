#include "NetworkTestSupport.h"

#include "orv/OrvJSONDecoder.h"
#include "orv/OrvJSONEncoder.h"
#include "orv/OrvJSONValue.h"
#include "orv/OrvRequestBuilder.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

using DateEncoding = OrvJSONEncoder::DateEncodingStrategy;
using DateDecoding = OrvJSONDecoder::DateDecodingStrategy;
using DataEncoding = OrvJSONEncoder::DataEncodingStrategy;
using DataDecoding = OrvJSONDecoder::DataDecodingStrategy;
using ErrorKind = OrvJSONCodingError::Kind;

namespace {

// 2025-01-02T03:04:05.678Z
const QDateTime moment(QDate(2025, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);

OrvJSONEncoder encoderWith(DateEncoding dates, DataEncoding data = {})
{
    OrvJSONEncoder encoder;
    encoder.setDateEncodingStrategy(std::move(dates));
    encoder.setDataEncodingStrategy(std::move(data));
    return encoder;
}

OrvJSONDecoder decoderWith(DateDecoding dates, DataDecoding data = {})
{
    OrvJSONDecoder decoder;
    decoder.setDateDecodingStrategy(std::move(dates));
    decoder.setDataDecodingStrategy(std::move(data));
    return decoder;
}

// The kind of the OrvJSONCodingError that `decode` throws; nothing when it throws none.
std::optional<ErrorKind> codingErrorOf(const std::function<void()> &decode)
{
    try {
        decode();
    } catch (const OrvJSONCodingError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// A record that reads its dates and bytes through the decoder it is given.
struct Stamp
{
    QDateTime at;
    QByteArray bytes;

    static Stamp fromJson(const QJsonValue &json, const OrvJSONDecoder &decoder)
    {
        const QJsonObject object = json.toObject();
        return {decoder.decodeDate(object.value(QStringLiteral("at"))),
                decoder.decodeData(object.value(QStringLiteral("bytes")))};
    }
};

} // namespace

TEST(JSONCoderStrategiesTest, NewCodersWriteAndReadDatesAsSecondsSince2001AndBytesAsBase64)
{
    EXPECT_EQ(OrvJSONEncoder().dateEncodingStrategy().kind(), DateEncoding::Kind::DeferredToDate);
    EXPECT_EQ(OrvJSONEncoder().dataEncodingStrategy().kind(), DataEncoding::Kind::Base64);
    EXPECT_EQ(OrvJSONDecoder().dateDecodingStrategy().kind(), DateDecoding::Kind::DeferredToDate);
    EXPECT_EQ(OrvJSONDecoder().dataDecodingStrategy().kind(), DataDecoding::Kind::Base64);

    const OrvJSONValue value = OrvJSONValue::object({{"at", OrvJSONValue::date(moment)}, {"bytes", OrvJSONValue::data("hi")}});
    EXPECT_EQ(OrvJSONEncoder().encode(value), R"({"at":757479845.678,"bytes":"aGk="})");
    EXPECT_EQ(value.toJsonText(), OrvJSONEncoder().encode(value)) << "plain JSON is what a default encoder writes";
    const Stamp stamp = OrvJSONDecoder().decode<Stamp>(R"({"at":757479845.678,"bytes":"aGk="})");
    EXPECT_EQ(stamp.at, moment);
    EXPECT_EQ(stamp.bytes, "hi");
}

TEST(JSONCoderStrategiesTest, EachDateStrategyWritesItsFormAndReadsItBack)
{
    struct Case
    {
        const char *name;
        DateEncoding encoding;
        DateDecoding decoding;
        QJsonValue written;
        QDateTime readBack;
    };
    const auto customWrite = [](const QDateTime &date) {
        return QJsonValue(QStringLiteral("ms:") + QString::number(date.toMSecsSinceEpoch()));
    };
    const auto customRead = [](const QJsonValue &value) {
        return QDateTime::fromMSecsSinceEpoch(value.toString().mid(3).toLongLong(), Qt::UTC);
    };
    const QList<Case> cases = {
        {"deferred to date", DateEncoding::deferredToDate(), DateDecoding::deferredToDate(), 757479845.678, moment},
        {"seconds since 1970", DateEncoding::secondsSince1970(), DateDecoding::secondsSince1970(), 1735787045.678, moment},
        {"milliseconds since 1970", DateEncoding::millisecondsSince1970(), DateDecoding::millisecondsSince1970(), 1735787045678.0,
         moment},
        {"ISO 8601 in whole seconds", DateEncoding::iso8601(), DateDecoding::iso8601(), QStringLiteral("2025-01-02T03:04:05Z"),
         moment.addMSecs(-678)},
        {"custom", DateEncoding::custom(customWrite), DateDecoding::custom(customRead), QStringLiteral("ms:1735787045678"),
         moment},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encoderWith(c.encoding).encodeValue(OrvJSONValue::array({OrvJSONValue::date(moment)})), QJsonArray{c.written});
        EXPECT_EQ(decoderWith(c.decoding).decodeDate(c.written), c.readBack);
    }
    EXPECT_EQ(decoderWith(DateDecoding::iso8601()).decodeDate(QStringLiteral("2025-01-02T11:04:05+08:00")), moment.addMSecs(-678))
        << "an offset is read and the date given in UTC";
    EXPECT_EQ(encoderWith(DateEncoding::iso8601()).encodeValue(OrvJSONValue::date(moment.toOffsetFromUtc(8 * 3600))),
              QJsonValue(QStringLiteral("2025-01-02T03:04:05Z")))
        << "written in UTC";
}

TEST(JSONCoderStrategiesTest, EachDataStrategyWritesItsFormAndReadsItBack)
{
    struct Case
    {
        const char *name;
        DataEncoding encoding;
        DataDecoding decoding;
        QJsonValue written;
    };
    const QByteArray bytes("\x00\xffhi", 4);
    const QList<Case> cases = {
        {"Base64", DataEncoding::base64(), DataDecoding::base64(), QStringLiteral("AP9oaQ==")},
        {"deferred to data", DataEncoding::deferredToData(), DataDecoding::deferredToData(), QJsonArray{0, 255, 104, 105}},
        {"custom", DataEncoding::custom([](const QByteArray &data) { return QJsonValue(QString::fromLatin1(data.toHex())); }),
         DataDecoding::custom([](const QJsonValue &value) { return QByteArray::fromHex(value.toString().toLatin1()); }),
         QStringLiteral("00ff6869")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encoderWith({}, c.encoding).encodeValue(OrvJSONValue::data(bytes)), c.written);
        EXPECT_EQ(decoderWith({}, c.decoding).decodeData(c.written), bytes);
    }
}

TEST(JSONCoderStrategiesTest, ValuesThatAreNoDateOrNoBytesFailWithTheirKind)
{
    struct Case
    {
        const char *name;
        std::function<void()> decode;
        ErrorKind kind;
    };
    const QList<Case> cases = {
        {"a string for seconds since 2001", [] { OrvJSONDecoder().decodeDate(QStringLiteral("757479845")); },
         ErrorKind::TypeMismatch},
        {"a number for ISO 8601", [] { decoderWith(DateDecoding::iso8601()).decodeDate(757479845.0); }, ErrorKind::TypeMismatch},
        {"fractional seconds for ISO 8601",
         [] { decoderWith(DateDecoding::iso8601()).decodeDate(QStringLiteral("2025-01-02T03:04:05.678Z")); },
         ErrorKind::DataCorrupted},
        {"no zone for ISO 8601", [] { decoderWith(DateDecoding::iso8601()).decodeDate(QStringLiteral("2025-01-02T03:04:05")); },
         ErrorKind::DataCorrupted},
        {"seconds beyond the dates", [] { decoderWith(DateDecoding::secondsSince1970()).decodeDate(1e300); },
         ErrorKind::DataCorrupted},
        {"a missing date", [] { OrvJSONDecoder().decodeDate(QJsonValue(QJsonValue::Undefined)); }, ErrorKind::TypeMismatch},
        {"text that is not Base64", [] { OrvJSONDecoder().decodeData(QStringLiteral("not base64!")); }, ErrorKind::DataCorrupted},
        {"a number for Base64", [] { OrvJSONDecoder().decodeData(7); }, ErrorKind::TypeMismatch},
        {"a value that is no byte",
         [] {
             decoderWith({}, DataDecoding::deferredToData()).decodeData(QJsonArray{1, 256});
         },
         ErrorKind::DataCorrupted},
        {"a fraction for a byte", [] { decoderWith({}, DataDecoding::deferredToData()).decodeData(QJsonArray{1.5}); },
         ErrorKind::DataCorrupted},
        {"a string for bytes", [] { decoderWith({}, DataDecoding::deferredToData()).decodeData(QStringLiteral("AP9o")); },
         ErrorKind::TypeMismatch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codingErrorOf(c.decode), c.kind);
    }

    const OrvJSONDecoder custom = decoderWith(
        DateDecoding::custom([](const QJsonValue &) -> QDateTime { throw std::runtime_error("mine"); }));
    EXPECT_THROW(custom.decodeDate(1), std::runtime_error) << "a custom function's own error passes unchanged";
    EXPECT_EQ(codingErrorOf([] { OrvJSONEncoder().encode(OrvJSONValue::date(QDateTime())); }), ErrorKind::InvalidValue)
        << "an invalid date cannot be written";
}

TEST(JSONCoderStrategiesTest, DatesAndBytesAreReadAfterTheKeysAreConverted)
{
    OrvJSONDecoder decoder(OrvJSONDecoder::KeyDecodingStrategy::ConvertFromSnakeCase);
    decoder.setDateDecodingStrategy(DateDecoding::millisecondsSince1970());
    const auto record = decoder.decode<QJsonObject>(R"({"created_at":1735787045678})");
    EXPECT_EQ(decoder.decodeDate(record.value(QStringLiteral("createdAt"))), moment);
}

// The parameters of a call go through the request's encoder, whose strategies decide how their
// dates and bytes are sent, in a JSON body as in a query.
class CoderStrategiesOnTheWireTest : public NetworkTest
{
};

TEST_F(CoderStrategiesOnTheWireTest, ParametersAreSentWithTheRequestEncodersStrategies)
{
    configure();
    auto encoder = OrvJSONEncoder::make(OrvJSONEncoder::KeyEncodingStrategy::ConvertToSnakeCase);
    encoder->setDateEncodingStrategy(DateEncoding::iso8601());
    encoder->setDataEncodingStrategy(DataEncoding::deferredToData());
    const OrvJSONValue parameters = OrvJSONValue::object(
        {{"sentAt", OrvJSONValue::date(moment)}, {"tag", OrvJSONValue::data("ab")}});

    OrvRequestBuilder post = OrvRequestBuilder::post("api", "/echo");
    post.setRequestParameters(parameters).setJSONEncoder(encoder);
    const Echo posted = Echo::fromJson(testsupport::runTask(manager().request<QJsonValue>(post)).data);
    EXPECT_EQ(posted.bodyJson(), (QJsonObject{{"sent_at", "2025-01-02T03:04:05Z"}, {"tag", QJsonArray{97, 98}}}));

    OrvRequestBuilder get = OrvRequestBuilder::get("api", "/echo");
    get.setRequestParameters(parameters).setJSONEncoder(encoder);
    const Echo got = Echo::fromJson(testsupport::runTask(manager().request<QJsonValue>(get)).data);
    const QUrlQuery query(got.rawQuery);
    EXPECT_EQ(query.queryItemValue("sent_at", QUrl::FullyDecoded), QStringLiteral("2025-01-02T03:04:05Z"));
    EXPECT_EQ(query.allQueryItemValues("tag%5B%5D", QUrl::FullyDecoded), (QStringList{"97", "98"}));

    OrvRequestBuilder plain = OrvRequestBuilder::post("api", "/echo");
    plain.setRequestParameters(parameters);
    const Echo defaults = Echo::fromJson(testsupport::runTask(manager().request<QJsonValue>(plain)).data);
    EXPECT_EQ(defaults.bodyJson(), (QJsonObject{{"sentAt", 757479845.678}, {"tag", "YWI="}}))
        << "the configuration's default encoder";
}
