#include "NetworkTestSupport.h"

#include "orv/OrvJSONDecoder.h"
#include "orv/OrvJSONEncoder.h"
#include "orv/OrvJSONValue.h"
#include "orv/OrvParameterEncoder.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

using Kind = OrvJSONValue::Kind;

TEST(JSONValueTest, DecodesEveryKindOfValue)
{
    struct Case
    {
        const char *text;
        Kind kind;
    };
    for (const Case &c : {Case{"null", Kind::Null}, Case{"true", Kind::Bool}, Case{"3", Kind::Int}, Case{"3.5", Kind::Double},
                          Case{"\"x\"", Kind::String}, Case{"[]", Kind::Array}, Case{"{}", Kind::Object},
                          Case{"9223372036854775808", Kind::Double}, Case{"-9223372036854775808", Kind::Int}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OrvJSONValue::fromJsonText(c.text).kind(), c.kind);
    }
    EXPECT_EQ(OrvJSONValue::fromJsonText("3").toInt(), 3);
    EXPECT_EQ(OrvJSONValue::fromJsonText("3.5").toDouble(), 3.5);
}

TEST(JSONValueTest, DecodesNestedValuesInOrder)
{
    const OrvJSONValue array = OrvJSONValue::fromJsonText(R"([1, "a", null])");
    const QList<OrvJSONValue> elements = array.elements();
    ASSERT_EQ(elements.size(), 3);
    EXPECT_EQ(elements.at(0).kind(), Kind::Int);
    EXPECT_EQ(elements.at(1).toString(), QStringLiteral("a"));
    EXPECT_EQ(elements.at(2).kind(), Kind::Null);

    const OrvJSONValue nested = OrvJSONValue::fromJsonText(R"({"a": {"b": [true]}})");
    const OrvJSONValue b = nested.members().value(QStringLiteral("a")).members().value(QStringLiteral("b"));
    ASSERT_EQ(b.kind(), Kind::Array);
    EXPECT_TRUE(b.elements().first().toBool());
}

TEST(JSONValueTest, RejectsTextThatIsNotOneJsonValue)
{
    for (const char *text : {"", "not json", "1, 2", "1] , [2", "{\"a\":"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(OrvJSONValue::fromJsonText(text), OrvJSONCodingError);
    }
}

TEST(JSONValueTest, RoundTripKeepsTheCases)
{
    const OrvJSONValue value = OrvJSONValue::object(
        {{"s", "x"}, {"i", 3}, {"d", 2.5}, {"b", false}, {"n", nullptr}, {"a", OrvJSONValue::array({1, "two"})}});
    const OrvJSONValue again = OrvJSONValue::fromJsonText(value.toJsonText());
    const auto members = again.members();
    EXPECT_EQ(members.value("s").kind(), Kind::String);
    EXPECT_EQ(members.value("i").kind(), Kind::Int);
    EXPECT_EQ(members.value("d").kind(), Kind::Double);
    EXPECT_EQ(members.value("b").kind(), Kind::Bool);
    EXPECT_EQ(members.value("n").kind(), Kind::Null);
    EXPECT_EQ(members.value("a").elements().size(), 2);
}

TEST(JSONCoderTest, KeyConversionBetweenCamelAndSnakeCase)
{
    struct Case
    {
        const char *camel;
        const char *snake;
    };
    for (const Case &c : {Case{"userId", "user_id"}, Case{"deviceIdentifier", "device_identifier"}, Case{"url", "url"},
                          Case{"myURLKey", "my_url_key"}, Case{"page2Size", "page2_size"}}) {
        SCOPED_TRACE(c.camel);
        EXPECT_EQ(OrvJSONEncoder::convertToSnakeCase(QString::fromLatin1(c.camel)), QString::fromLatin1(c.snake));
    }
    for (const Case &c : {Case{"userId", "user_id"}, Case{"accessToken", "access_token"}, Case{"_privateKey_", "_private_key_"},
                          Case{"plain", "plain"}, Case{"aB", "a__b"}}) {
        SCOPED_TRACE(c.snake);
        EXPECT_EQ(OrvJSONDecoder::convertFromSnakeCase(QString::fromLatin1(c.snake)), QString::fromLatin1(c.camel));
    }
}

TEST(JSONCoderTest, StrategiesApplyAtEveryDepth)
{
    const OrvJSONEncoder snake(OrvJSONEncoder::KeyEncodingStrategy::ConvertToSnakeCase);
    const QByteArray encoded = snake.encode(OrvJSONValue(QJsonObject{{"outerKey", QJsonArray{QJsonObject{{"innerKey", 1}}}}}));
    EXPECT_EQ(encoded, R"({"outer_key":[{"inner_key":1}]})");

    const OrvJSONDecoder camel(OrvJSONDecoder::KeyDecodingStrategy::ConvertFromSnakeCase);
    EXPECT_EQ(camel.parse(encoded).toObject().value("outerKey").toArray().first().toObject().value("innerKey").toInt(), 1);
    EXPECT_THROW(camel.parse(""), OrvJSONCodingError);
}

TEST(ParameterEncoderTest, UrlEncodedFormGoesIntoTheQueryForGetHeadAndDelete)
{
    const OrvJSONValue parameters(QJsonObject{
        {"q", "a b&c=d+e"}, {"page", 2}, {"on", true}, {"tags", QJsonArray{"x", "y"}}, {"filter", QJsonObject{{"kind", "k"}}}});
    for (const char *method : {"GET", "HEAD", "DELETE"}) {
        SCOPED_TRACE(method);
        OrvURLRequest request{QUrl(QStringLiteral("http://h/p?keep=1")), method, {}, {}, 60};
        OrvParameterEncoder::urlEncodedForm().encode(request, parameters);
        EXPECT_TRUE(request.body.isEmpty());
        const QUrlQuery query(request.url);
        EXPECT_EQ(query.queryItemValue("keep"), "1");
        EXPECT_EQ(query.queryItemValue("q", QUrl::FullyDecoded), "a b&c=d+e");
        EXPECT_EQ(query.queryItemValue("page"), "2");
        EXPECT_EQ(query.queryItemValue("on"), "1");
        EXPECT_EQ(query.allQueryItemValues("tags%5B%5D", QUrl::FullyDecoded), (QStringList{"x", "y"}));
        EXPECT_EQ(query.queryItemValue("filter%5Bkind%5D", QUrl::FullyDecoded), "k");
    }
}

TEST(ParameterEncoderTest, UrlEncodedFormIsTheBodyForOtherMethodsAndNeedsAnObject)
{
    OrvURLRequest request{QUrl(QStringLiteral("http://h/p")), "POST", {}, {}, 60};
    OrvParameterEncoder::urlEncodedForm().encode(request, OrvJSONValue(QJsonObject{{"b", 2}, {"a", 1}}));
    EXPECT_EQ(request.body, "a=1&b=2");
    EXPECT_EQ(request.headers.value(u"content-type"), QStringLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    EXPECT_THROW(OrvParameterEncoder::urlEncodedForm().encode(request, OrvJSONValue(QJsonArray{1})), OrvJSONCodingError);
}

TEST(ParameterEncoderTest, JsonEncoderWritesTheBodyAndKeepsAContentTypeSetBefore)
{
    OrvURLRequest request{QUrl(QStringLiteral("http://h/p")), "GET", {{"Content-Type", "application/vnd.custom+json"}}, {}, 60};
    const auto encoder = OrvJSONEncoder::make(OrvJSONEncoder::KeyEncodingStrategy::ConvertToSnakeCase);
    OrvParameterEncoder::json(encoder).encode(request, OrvJSONValue(QJsonObject{{"pageSize", 1}}));
    EXPECT_EQ(request.body, R"({"page_size":1})");
    EXPECT_EQ(request.headers.value(u"Content-Type"), QStringLiteral("application/vnd.custom+json"));
    EXPECT_EQ(OrvParameterEncoder::json(encoder).jsonEncoder(), encoder);
    EXPECT_NE(OrvParameterEncoder::json().jsonEncoder(), OrvParameterEncoder::json().jsonEncoder()) << "a new encoder each time";
}
