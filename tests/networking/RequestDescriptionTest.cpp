#include "NetworkTestSupport.h"

#include "tests/support/TestEnvironment.h"

#include "orv/OrvDomainManager.h"
#include "orv/OrvDownloadRequestBuilder.h"
#include "orv/OrvNetworkConfiguration.h"
#include "orv/OrvNetworkError.h"
#include "orv/OrvRequestBuilder.h"
#include "orv/OrvRetryInterceptor.h"
#include "orv/OrvUploadRequestBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

namespace {

struct MinimalRequest : OrvNetworkRequest
{
    OrvDomainKey domainKey() const override { return "k"; }
    QString path() const override { return QStringLiteral("/p"); }
};

// A request whose stored description changes between reads.
struct ChangingRequest : OrvRequest
{
    mutable int reads = 0;
    OrvRequestConfig config() const override
    {
        ++reads;
        return OrvRequestConfig("k", QStringLiteral("/read%1").arg(reads), "GET", std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, true, std::nullopt, nullptr, nullptr);
    }
};

struct MinimalDownload : OrvDownloadRequest
{
    OrvDomainKey domainKey() const override { return "k"; }
    QString path() const override { return QStringLiteral("/f"); }
    OrvDownloadDestination destination() const override { return OrvDownloadDestination::temporary(); }
};

struct MinimalUpload : OrvUploadRequest
{
    OrvDomainKey domainKey() const override { return "k"; }
    QString path() const override { return QStringLiteral("/u"); }
    QList<OrvUploadData> uploadData() const override { return {}; }
    std::optional<QMap<QString, QString>> formFields() const override { return std::nullopt; }
};

OrvRequestConfig configFor(const OrvHTTPMethod &method, std::optional<OrvParameterEncoder> encoder = std::nullopt)
{
    return OrvRequestConfig("k", "/p", method, std::nullopt, std::nullopt, std::move(encoder), std::nullopt, true, std::nullopt,
                            nullptr, nullptr);
}

QByteArray readAll(QIODevice &device)
{
    device.open(QIODevice::ReadOnly);
    return device.readAll();
}

} // namespace

TEST(RequestDescriptionTest, ProtocolDefaultsForEachKindOfRequest)
{
    const MinimalRequest plain;
    EXPECT_EQ(plain.method(), OrvHTTPMethod::get());
    EXPECT_FALSE(plain.headers() || plain.requestParameters() || plain.rawBody() || plain.timeoutInterval()
                 || plain.retryConfiguration());
    EXPECT_TRUE(plain.requiresCommonHeaders());
    EXPECT_FALSE(plain.jsonDecoder() || plain.jsonEncoder());
    EXPECT_EQ(plain.requestEncoder().kind(), OrvParameterEncoder::Kind::URLEncodedForm);

    const MinimalDownload download;
    EXPECT_EQ(download.timeoutInterval(), 600.0);
    EXPECT_EQ(download.requestEncoder().kind(), OrvParameterEncoder::Kind::URLEncodedForm);

    const MinimalUpload upload;
    EXPECT_EQ(upload.method(), OrvHTTPMethod::get());
    EXPECT_EQ(upload.timeoutInterval(), 300.0);
    EXPECT_FALSE(upload.requestParameters());
}

TEST(RequestDescriptionTest, EncoderIsChosenFromTheMethodUnlessGiven)
{
    struct Case
    {
        const char *method;
        OrvParameterEncoder::Kind kind;
    };
    for (const Case &c :
         {Case{"GET", OrvParameterEncoder::Kind::URLEncodedForm}, Case{"DELETE", OrvParameterEncoder::Kind::URLEncodedForm},
          Case{"POST", OrvParameterEncoder::Kind::JSON}, Case{"HEAD", OrvParameterEncoder::Kind::JSON},
          Case{"get", OrvParameterEncoder::Kind::JSON}}) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(configFor(c.method).requestEncoder().kind(), c.kind);
    }
    EXPECT_EQ(configFor("POST", OrvParameterEncoder::urlEncodedForm()).requestEncoder().kind(),
              OrvParameterEncoder::Kind::URLEncodedForm);
}

TEST(RequestDescriptionTest, StoredDescriptionIsReadAfreshEveryTime)
{
    const ChangingRequest request;
    EXPECT_EQ(request.path(), QStringLiteral("/read1"));
    EXPECT_EQ(request.path(), QStringLiteral("/read2"));
}

TEST(RequestBuilderTest, DefaultsAndMethodDependentEncoder)
{
    const OrvBasicRequest empty = OrvRequestBuilder().build();
    EXPECT_EQ(empty.method(), OrvHTTPMethod::get());
    EXPECT_TRUE(empty.domainKey().rawValue().isEmpty());
    EXPECT_TRUE(empty.path().isEmpty());
    EXPECT_EQ(empty.requestEncoder().kind(), OrvParameterEncoder::Kind::URLEncodedForm);
    EXPECT_TRUE(empty.requiresCommonHeaders());

    OrvRequestBuilder builder = OrvRequestBuilder::post("k", "/p");
    EXPECT_TRUE(builder.build().requestEncoder().isJSON());
    builder.setMethod(OrvHTTPMethod::get());
    EXPECT_FALSE(builder.build().requestEncoder().isJSON());
}

TEST(RequestBuilderTest, AJsonParameterEncoderGivesItsEncoderOnlyWhenNoneIsSet)
{
    const auto e = OrvJSONEncoder::make();
    const auto f = OrvJSONEncoder::make();
    OrvRequestBuilder first;
    first.setJSONEncoder(e).setRequestEncoder(OrvParameterEncoder::json(f));
    EXPECT_EQ(first.build().jsonEncoder(), e);

    OrvRequestBuilder second;
    second.setRequestEncoder(OrvParameterEncoder::json(f));
    EXPECT_EQ(second.build().jsonEncoder(), f);
    second.setJSONEncoder(e);
    EXPECT_EQ(second.build().jsonEncoder(), e);

    const OrvBasicRequest posted = OrvRequestBuilder::postJSON("k", "/p", OrvJSONValue(QJsonObject{{"a", 1}})).build();
    EXPECT_EQ(posted.method(), OrvHTTPMethod::post());
    EXPECT_EQ(posted.requestParameters()->members().value("a").toInt(), 1);
    EXPECT_EQ(posted.jsonEncoder(), posted.requestEncoder().jsonEncoder());

    const OrvBasicRequest query = OrvRequestBuilder::getWithQuery("k", "/p", OrvJSONValue(QJsonObject{{"a", 1}})).build();
    EXPECT_EQ(query.requestEncoder().kind(), OrvParameterEncoder::Kind::URLEncodedForm);
    EXPECT_FALSE(query.jsonEncoder());
}

TEST(DownloadDestinationTest, LocationsInTheirFolders)
{
    TestEnvironment environment;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(OrvDownloadDestination::document(QStringLiteral("a/b.txt")).makeURL().toLocalFile(),
              QDir(documents).filePath("a/b.txt"));
    EXPECT_EQ(OrvDownloadDestination::image(QStringLiteral("x.png")).fileName(), QStringLiteral("images/x.png"));
    EXPECT_EQ(OrvDownloadDestination::image(QStringLiteral("/x.png")).fileName(), QStringLiteral("images//x.png"));
    EXPECT_EQ(OrvDownloadDestination::audio(QStringLiteral("a.wav")).fileName(), QStringLiteral("audios/a.wav"));
    EXPECT_FALSE(QDir(documents).exists(QStringLiteral("a"))) << "computing a location creates nothing";

    const QUrl one = OrvDownloadDestination::temporary().makeURL();
    const QUrl two = OrvDownloadDestination::temporary().makeURL();
    EXPECT_NE(one, two);
    EXPECT_EQ(QFileInfo(one.toLocalFile()).absolutePath(), QDir(QDir::tempPath()).absolutePath());
    EXPECT_EQ(QFileInfo(one.toLocalFile()).fileName(), QFileInfo(one.toLocalFile()).fileName().toUpper());
}

TEST(DownloadDestinationTest, NamesThatLeaveTheirFolderAreRejected)
{
    for (const QString &name :
         {QStringLiteral("../escape.txt"), QStringLiteral("a/../../escape.txt"), QStringLiteral("/etc/passwd")}) {
        SCOPED_TRACE(qPrintable(name));
        for (const auto &destination : {OrvDownloadDestination::document(name), OrvDownloadDestination::caches(name)}) {
            try {
                destination.makeURL();
                ADD_FAILURE() << "accepted";
            } catch (const OrvNetworkError &error) {
                EXPECT_EQ(error.kind(), OrvNetworkError::Kind::RequestFailed);
                EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("leaves its destination folder")));
            }
        }
    }
    EXPECT_NO_THROW(OrvDownloadDestination::document(QStringLiteral("a..b/c..txt")).makeURL());
}

TEST(DownloadRequestBuilderTest, ShapesOfTheBuiltRequests)
{
    const OrvDownloadRequestImpl plain = OrvDownloadRequestBuilder().build();
    EXPECT_EQ(plain.destination().kind(), OrvDownloadDestination::Kind::Temporary);
    EXPECT_FALSE(plain.timeoutInterval().has_value()) << "the value's own time-out stays absent";

    OrvDownloadRequestBuilder post;
    post.setMethod(OrvHTTPMethod::post());
    EXPECT_EQ(post.build().requestEncoder().kind(), OrvParameterEncoder::Kind::URLEncodedForm);

    const OrvDownloadRequestImpl large = OrvDownloadRequestBuilder::largeFileDownload("k", "/big", "big.bin").build();
    EXPECT_EQ(large.method(), OrvHTTPMethod::get());
    EXPECT_EQ(large.timeoutInterval(), 1800.0);
    ASSERT_TRUE(large.retryConfiguration().has_value());
    EXPECT_EQ(large.retryConfiguration()->maxRetryCount(), 5);
    EXPECT_EQ(large.retryConfiguration()->delayStrategy().delay(2), 9.0);
    EXPECT_EQ(large.retryConfiguration()->delayStrategy().delay(5), 60.0);

    const OrvDownloadRequestImpl image = OrvDownloadRequestBuilder::imageDownload("k", "/i", "i.png").build();
    EXPECT_EQ(image.destination().fileName(), QStringLiteral("images/i.png"));
    EXPECT_EQ(image.timeoutInterval(), 300.0);
}

TEST(UploadDataTest, PartsAndStreams)
{
    EXPECT_EQ(OrvUploadData::json("{}", "a.json").mimeType(), QStringLiteral("application/json"));
    EXPECT_EQ(OrvUploadData::pdf("%PDF", "a.pdf").mimeType(), QStringLiteral("application/pdf"));
    EXPECT_EQ(OrvUploadData::image("x", "a.txt", "text/plain").mimeType(), QStringLiteral("text/plain"));
    EXPECT_EQ(OrvUploadData::file(QUrl(), "f", "m").name(), QStringLiteral("file"));

    const OrvSafeInputStream bytes(QByteArray("content"));
    const auto first = bytes.createStream();
    const auto second = bytes.createStream();
    EXPECT_EQ(readAll(*first), "content");
    EXPECT_EQ(readAll(*second), "content");
    EXPECT_EQ(readAll(*OrvSafeInputStream(QUrl(QStringLiteral("https://example.invalid/x"))).createStream()), QByteArray());
}

TEST(UploadRequestBuilderTest, FieldsPartsAndFactories)
{
    const OrvUploadRequestImpl empty = OrvUploadRequestBuilder().build();
    EXPECT_EQ(empty.method(), OrvHTTPMethod::post());
    EXPECT_TRUE(empty.uploadData().isEmpty());
    EXPECT_FALSE(empty.formFields() || empty.headers() || empty.timeoutInterval() || empty.retryConfiguration());

    OrvUploadRequestBuilder builder;
    builder.addFormField("k", "1").addFormField("k", "2");
    EXPECT_EQ(builder.build().formFields()->value("k"), QStringLiteral("2"));
    builder.setFormFields({{"other", "x"}});
    EXPECT_EQ(builder.build().formFields()->keys(), QStringList{"other"});

    const OrvUploadRequestImpl before = builder.build();
    builder.addDataUpload("d", "d.bin", "application/octet-stream");
    EXPECT_EQ(before.uploadData().size(), 0);
    EXPECT_EQ(builder.build().uploadData().size(), 1);

    const OrvUploadRequestImpl image = OrvUploadRequestBuilder::singleImage("k", "/u", "jpeg", "a.jpg").build();
    ASSERT_EQ(image.uploadData().size(), 1);
    EXPECT_EQ(image.uploadData().first().mimeType(), QStringLiteral("image/jpeg"));

    const OrvUploadRequestImpl many =
        OrvUploadRequestBuilder::multipleFiles("k", "/u", {{"1", "a", "m"}, {"2", "b", "m"}, {"3", "c", "m"}}).build();
    ASSERT_EQ(many.uploadData().size(), 3);
    EXPECT_EQ(many.uploadData().at(2).fileName(), QStringLiteral("c"));
}

TEST(NetworkConfigurationTest, EmptyAndBuiltConfigurations)
{
    const OrvNetworkConfiguration empty = OrvNetworkConfiguration::empty();
    EXPECT_EQ(empty.domainManager(), &OrvDomainManager::shared());
    EXPECT_TRUE(empty.requestInterceptors().isEmpty());
    EXPECT_EQ(empty.defaultTimeoutInterval(), 60.0);
    EXPECT_FALSE(empty.commonHeadersProvider() || empty.commonParametersProvider() || empty.sessionConfigurationFactory());
    EXPECT_FALSE(empty.protocolClasses().has_value());
    EXPECT_NE(OrvNetworkConfiguration::empty().jsonDecoder(), OrvNetworkConfiguration::empty().jsonDecoder());

    const auto a = std::make_shared<OrvRetryInterceptor>();
    const auto b = std::make_shared<OrvRetryInterceptor>();
    OrvNetworkConfiguration::Builder builder;
    builder.addRequestInterceptor(a);
    builder.addRequestInterceptor(b);
    builder.setProtocolClasses({});
    const OrvNetworkConfiguration first = builder.build();
    const OrvNetworkConfiguration second = builder.build();
    EXPECT_EQ(first.requestInterceptors(), (OrvNetworkConfiguration::RequestInterceptors{a, b}));
    EXPECT_EQ(second.requestInterceptors(), first.requestInterceptors());
    EXPECT_EQ(first.jsonEncoder(), second.jsonEncoder());
    ASSERT_TRUE(first.protocolClasses().has_value());
    EXPECT_TRUE(first.protocolClasses()->isEmpty());
}

TEST(NetworkConfigurationTest, TheLastCommonHeadersSetterWins)
{
    OrvNetworkConfiguration::Builder builder;
    builder.setCommonHeaders({{"A", "1"}});
    builder.setCommonHeadersProvider([](const std::optional<OrvDomainKey> &) { return OrvHTTPHeaders{{"B", "2"}}; });
    EXPECT_TRUE(builder.build().commonHeadersProvider()("k").contains(u"B"));

    builder.setCommonHeaders({{"A", "1"}});
    const auto provider = builder.build().commonHeadersProvider();
    EXPECT_EQ(provider("k"), provider(std::nullopt));
    EXPECT_EQ(provider(std::nullopt).value(u"a"), QStringLiteral("1"));

    // A copy taken before a change does not see it.
    const OrvNetworkConfiguration::Builder copy = builder.setTimeoutInterval(5);
    builder.setTimeoutInterval(7);
    EXPECT_EQ(copy.build().defaultTimeoutInterval(), 5.0);
    EXPECT_EQ(builder.build().defaultTimeoutInterval(), 7.0);
}
