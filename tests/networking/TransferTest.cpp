#include "NetworkTestSupport.h"

#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include "orv/OrvDownloadRequestBuilder.h"
#include "orv/OrvHTTPClientError.h"
#include "orv/OrvURLError.h"
#include "orv/OrvUploadRequestBuilder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>

using devservice::DevResponse;

namespace {

QByteArray pattern(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Asks for one repetition of the first response it sees.
class RepeatOnce : public OrvResponseInterceptor
{
public:
    explicit RepeatOnce(double delay = 0.0)
        : m_delay(delay)
    {
    }
    QCoro::Task<OrvInterceptResult> intercept(std::optional<QByteArray> data, std::optional<OrvHTTPResponse> response,
                                              std::exception_ptr error, std::shared_ptr<const OrvNetworkRequest>) override
    {
        seenData.append(data);
        seenStatus.append(response ? response->statusCode : 0);
        seenErrors.append(error);
        co_return OrvInterceptResult::retry(m_delay);
    }
    void handleRetry(std::shared_ptr<const OrvNetworkRequest>, std::optional<QByteArray> originalData,
                     RetryCompletion completion) override
    {
        retryData.append(originalData);
        completion(nullptr);
    }

    QList<std::optional<QByteArray>> seenData;
    QList<qint64> seenStatus;
    QList<std::exception_ptr> seenErrors;
    QList<std::optional<QByteArray>> retryData;

private:
    double m_delay;
};

struct Progress
{
    QList<OrvProgress> reports;
    bool onMainThread = true;

    OrvProgressHandler handler()
    {
        return [this](const OrvProgress &progress) {
            reports.append(progress);
            onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
        };
    }
};

// A source that gives a few bytes and then fails to read, as a file on a device that went away.
class FailingDevice : public QIODevice
{
public:
    qint64 size() const override { return 1000; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_failed)
            return -1;
        m_failed = true;
        const qint64 count = std::min<qint64>(maxSize, 7);
        std::memcpy(data, "partial", size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool m_failed = false;
};

// Files of this process stop growing at `bytes` while it lives: writes beyond fail, as on a full
// disk, instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
        : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int);
};

// The process's file-creation mask is `mask` while it lives.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : m_saved(umask(mask))
    {
    }
    ~Umask() { umask(m_saved); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_saved;
};

mode_t permissionsOf(const QString &path)
{
    struct stat info = {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class TransferTest : public NetworkTest
{
protected:
    // Documents resolve under the home folder: a temporary one, so that downloads neither land
    // in the real one nor meet files that earlier runs left there.
    TransferTest() { environment.setVariable("HOME", environment.root().toLocal8Bit()); }

    TestEnvironment environment;
};

TEST_F(TransferTest, UploadSendsFieldsThenPartsAndDecodesTheAnswer)
{
    configure();
    QTemporaryDir folder;
    QFile file(folder.filePath("notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("from a file");
    file.close();

    OrvUploadRequestBuilder builder;
    builder.setDomainKey("api").setPath("/multipart");
    builder.addFormField("b", "2").addFormField("a", "1");
    builder.addDataUpload("bytes", "one.bin", "application/octet-stream");
    builder.addFileUpload(QUrl::fromLocalFile(file.fileName()), "notes.txt", "text/plain");
    builder.addUploadData(OrvUploadData::stream(OrvSafeInputStream(QByteArray("streamed")), "s.txt", "text/plain"));
    Progress progress;
    const OrvUploadResponse<QJsonObject> answer = testsupport::runTask(
        manager().upload<QJsonObject>(builder, progress.handler()));

    EXPECT_EQ(answer.response.statusCode, 200);
    const QJsonArray parts = answer.response.data.value("data").toObject().value("parts").toArray();
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts.at(0).toObject().value("name").toString(), "a");
    EXPECT_EQ(parts.at(0).toObject().value("text").toString(), "1");
    EXPECT_FALSE(parts.at(0).toObject().contains("filename"));
    EXPECT_EQ(parts.at(1).toObject().value("name").toString(), "b");
    const QStringList expectedFiles{"one.bin", "notes.txt", "s.txt"};
    const QStringList expectedTexts{"bytes", "from a file", "streamed"};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject part = parts.at(i + 2).toObject();
        EXPECT_EQ(part.value("name").toString(), "file");
        EXPECT_EQ(part.value("filename").toString(), expectedFiles.at(i));
        EXPECT_EQ(part.value("text").toString(), expectedTexts.at(i));
    }
    EXPECT_EQ(parts.at(2).toObject().value("contentType").toString(), "application/octet-stream");
    ASSERT_FALSE(progress.reports.isEmpty());
    EXPECT_TRUE(progress.onMainThread);
    EXPECT_EQ(progress.reports.last().completedUnitCount, progress.reports.last().totalUnitCount);
}

TEST_F(TransferTest, ARepeatedUploadReadsItsStreamAgain)
{
    configure();
    const auto repeat = std::make_shared<RepeatOnce>();
    manager().addResponseInterceptor(repeat);
    OrvUploadRequestBuilder builder;
    builder.setDomainKey("api").setPath("/multipart");
    builder.addUploadData(OrvUploadData::stream(OrvSafeInputStream(QByteArray("again")), "s.txt", "text/plain"));
    testsupport::runTask(manager().upload<QJsonObject>(builder, nullptr));
    const auto received = service().receivedRequests(QStringLiteral("/multipart"));
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received.at(0).body.contains("again"));
    EXPECT_TRUE(received.at(1).body.contains("again"));
    EXPECT_EQ(repeat->retryData.size(), 1);
    ASSERT_TRUE(repeat->retryData.first().has_value()) << "the upload's body is handed to handleRetry";
}

TEST_F(TransferTest, UploadFailures)
{
    configure();
    // An answer that does not decode is the client's failure, so RequestFailed, not DecodingFailed.
    service().scriptNext("POST", QStringLiteral("/multipart"), DevResponse::raw("not json", "text/plain"));
    const auto undecodable = expectError<OrvNetworkError>(
        manager().upload<QJsonObject>(OrvUploadRequestBuilder::singleImage("api", "/multipart", "jpg", "a.jpg"), nullptr));
    EXPECT_EQ(undecodable.kind(), OrvNetworkError::Kind::RequestFailed);
    EXPECT_NO_THROW(errorAs<OrvJSONCodingError>(undecodable.underlyingError()));

    // A file part that cannot be read fails before anything is sent.
    OrvUploadRequestBuilder missing;
    missing.setDomainKey("api").setPath("/multipart").addFileUpload(QUrl::fromLocalFile("/nonexistent/file"), "f", "text/plain");
    const auto unreadable = expectError<OrvNetworkError>(manager().upload<QJsonObject>(missing, nullptr));
    EXPECT_EQ(unreadable.kind(), OrvNetworkError::Kind::RequestFailed);

    // So does a stream that fails while it is read: a cut-off part is never sent as a whole one.
    OrvUploadRequestBuilder failing;
    failing.setDomainKey("api").setPath("/multipart");
    failing.addUploadData(
        OrvUploadData::stream(OrvSafeInputStream([] { return std::unique_ptr<QIODevice>(std::make_unique<FailingDevice>()); }),
                              "cut.bin", "application/octet-stream"));
    const auto cutOff = expectError<OrvNetworkError>(manager().upload<QJsonObject>(failing, nullptr));
    EXPECT_EQ(cutOff.kind(), OrvNetworkError::Kind::RequestFailed);
    EXPECT_EQ(service().receivedRequests(QStringLiteral("/multipart")).size(), 1);
}

TEST_F(TransferTest, DownloadStreamsTheBodyIntoTheDestination)
{
    configure();
    Progress progress;
    OrvDownloadRequestBuilder builder;
    builder.setDomainKey("api").setPath("/bytes/100000").setCachesDestination("downloads/new/file.bin");
    const OrvDownloadResponse response = testsupport::runTask(manager().download(builder, progress.handler()));

    const QString expected = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                                 .filePath("downloads/new/file.bin");
    EXPECT_EQ(response.localURL.toLocalFile(), expected);
    EXPECT_EQ(contents(expected), pattern(100000));
    ASSERT_TRUE(response.response.has_value());
    EXPECT_EQ(response.response->statusCode, 200);
    EXPECT_EQ(response.response->headers.value("Content-Type"), "application/octet-stream");
    ASSERT_FALSE(progress.reports.isEmpty());
    EXPECT_TRUE(progress.onMainThread);
    EXPECT_EQ(progress.reports.last().completedUnitCount, 100000);
}

TEST_F(TransferTest, DownloadReplacesAnEarlierFileAndParametersGoIntoTheQuery)
{
    configure([](auto &b) { b.setCommonParameters(OrvJSONValue(QJsonObject{{"device", "d"}})); });
    OrvDownloadRequestBuilder builder;
    builder.setDomainKey("api")
        .setPath("/bytes/10")
        .setDocumentDestination("same.bin")
        .setRequestParameters(OrvJSONValue(QJsonObject{{"type", "text/plain"}}));
    testsupport::runTask(manager().download(builder, nullptr));
    builder.setPath("/bytes/20");
    const OrvDownloadResponse second = testsupport::runTask(manager().download(builder, nullptr));
    EXPECT_EQ(contents(second.localURL.toLocalFile()), pattern(20));
    EXPECT_EQ(second.response->headers.value("Content-Type"), "text/plain");
    const auto received = service().receivedRequests(QStringLiteral("/bytes/20"));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().query.queryItemValue("device"), "d");
}

TEST_F(TransferTest, AFailedDownloadLeavesAnEarlierFileAlone)
{
    configure();
    OrvDownloadRequestBuilder builder;
    builder.setDomainKey("api").setPath("/bytes/30").setDocumentDestination("kept.bin");
    const QString path = testsupport::runTask(manager().download(builder, nullptr)).localURL.toLocalFile();

    builder.setPath("/status/404");
    const auto error = expectError<OrvNetworkError>(manager().download(builder, nullptr));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::StatusCode);
    EXPECT_EQ(error.httpStatusCode(), 404);
    EXPECT_EQ(contents(path), pattern(30)) << "the error page did not replace the good file";
}

TEST_F(TransferTest, ADownloadedFileGetsThePermissionsOfAnyNewFileOfTheUser)
{
    configure();
    // Where the machine has a second file system (a tmpfs on /dev/shm), the file is also copied
    // across to it rather than renamed.
    QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/orv-download-XXXXXX"));
    QList<OrvDownloadDestination> destinations{OrvDownloadDestination::document(QStringLiteral("shared.bin"))};
    if (otherFileSystem.isValid())
        destinations.append(
            OrvDownloadDestination::custom(QUrl::fromLocalFile(otherFileSystem.filePath(QStringLiteral("shared.bin")))));
    for (const OrvDownloadDestination &destination : destinations) {
        // Each mask downloads over the file the one before left, which must not keep its mode.
        for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
            SCOPED_TRACE(QStringLiteral("%1, umask %2")
                             .arg(destination.makeURL().toLocalFile())
                             .arg(mask, 3, 8, QLatin1Char('0'))
                             .toStdString());
            const Umask chosen(mask);
            OrvDownloadRequestBuilder builder;
            builder.setDomainKey("api").setPath("/bytes/10").setDestination(destination);
            const QString path = testsupport::runTask(manager().download(builder, nullptr)).localURL.toLocalFile();
            EXPECT_EQ(permissionsOf(path), 0666 & ~mask);
            EXPECT_EQ(contents(path), pattern(10));
        }
    }
}

TEST_F(TransferTest, ADownloadThatCannotBeWrittenFailsAndLeavesNoFile)
{
    configure();
    OrvDownloadRequestBuilder builder;
    builder.setDomainKey("api").setPath("/bytes/300000").setDocumentDestination("full.bin");
    std::optional<OrvNetworkError> error;
    {
        const FileSizeLimit diskFull(64 * 1024);
        error = expectError<OrvNetworkError>(manager().download(builder, nullptr));
    }
    EXPECT_EQ(error->kind(), OrvNetworkError::Kind::RequestFailed);
    EXPECT_EQ(errorAs<OrvURLError>(error->underlyingError()).urlErrorCode(), OrvURLError::Code::CannotWriteToFile);
    EXPECT_FALSE(QFile::exists(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("full.bin")))
        << "no truncated file at the destination";
}

TEST_F(TransferTest, InterceptorsSeeNoBodyAndARepetitionGetsANewTemporaryName)
{
    configure();
    const auto repeat = std::make_shared<RepeatOnce>();
    manager().addResponseInterceptor(repeat);
    OrvDownloadRequestBuilder builder;
    builder.setDomainKey("api").setPath("/bytes/5");
    const OrvDownloadResponse response = testsupport::runTask(manager().download(builder, nullptr));
    ASSERT_EQ(repeat->seenData.size(), 2);
    EXPECT_FALSE(repeat->seenData.first().has_value());
    ASSERT_EQ(repeat->retryData.size(), 1);
    EXPECT_FALSE(repeat->retryData.first().has_value());
    EXPECT_EQ(QFileInfo(response.localURL.toLocalFile()).absolutePath(), QDir(QDir::tempPath()).absolutePath());
    EXPECT_EQ(contents(response.localURL.toLocalFile()), pattern(5));
    QFile::remove(response.localURL.toLocalFile());
}

TEST_F(TransferTest, DownloadNamesThatLeaveTheirFolderAreRejectedBeforeSending)
{
    configure();
    OrvDownloadRequestBuilder builder;
    builder.setDomainKey("api").setPath("/bytes/5").setDocumentDestination("../outside.bin");
    const auto error = expectError<OrvNetworkError>(manager().download(builder, nullptr));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::RequestFailed);
    EXPECT_TRUE(service().receivedRequests(QStringLiteral("/bytes/5")).empty());
}

TEST_F(TransferTest, CancellingADownloadEndsWithTheCancellation)
{
    configure();
    async::CancellationSource source;
    OrvDownloadRequestBuilder builder;
    builder.setDomainKey("api").setPath("/slow/3000");
    // Cancelled while the service holds the request back.
    QObject::connect(&service(), &devservice::DevService::requestReceived, &service(), [&source] { source.cancel(); });
    const auto error = expectError<OrvNetworkError>(manager().download(builder, nullptr, source.token()));
    EXPECT_EQ(error.kind(), OrvNetworkError::Kind::RequestFailed);
    EXPECT_EQ(errorAs<async::Error>(error.underlyingError()).code(), -999);
}

TEST_F(TransferTest, CallbackUploadDeliversOnceOnTheContextThread)
{
    configure();
    int calls = 0;
    bool onMainThread = false;
    std::optional<OrvResult<OrvUploadResponse<QJsonObject>>> result;
    OrvUploadRequestBuilder builder = OrvUploadRequestBuilder::singleImage("api", "/multipart", "jpeg", "a.jpg");
    manager().upload<QJsonObject>(builder, nullptr, qApp, [&](OrvResult<OrvUploadResponse<QJsonObject>> outcome) {
        ++calls;
        onMainThread = QThread::currentThread() == qApp->thread();
        result.emplace(std::move(outcome));
    });
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(testsupport::waitFor([&calls] { return calls > 0; }));
    testsupport::flushPostedEvents(); // a second call, posted with the first, would show up here
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMainThread);
    ASSERT_TRUE(result && result->hasValue());
    EXPECT_EQ(result->value().response.data.value("data").toObject().value("parts").toArray().size(), 1);
}
