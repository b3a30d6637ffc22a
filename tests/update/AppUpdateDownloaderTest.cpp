#include "update/AppUpdateDownloader.h"
#include "tests/support/DevServiceTest.h"
#include "tests/support/ExpectError.h"
#include "tests/support/RunTask.h"
#include "tests/update/ReleaseFixture.h"
#include "update/AppUpdateDownloadError.h"
#include "update/ReleaseSignature.h"

#include "services/ReleasePublicKey.h"

#include "async/Error.h"
#include "async/Sleep.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>

using devservice::DevResponse;
using devservice::ReleaseFeed;
using State = AppUpdateDownloader::State;

namespace {

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// Files of this process cannot grow past `bytes` while it lives: a write past it fails with EFBIG
// (the signal that would end the process instead is ignored meanwhile).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{bytes, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace

// Downloads from the dev service's downloads route into a private folder of a temporary one.
class AppUpdateDownloaderTest : public DevServiceTest
{
protected:
    void SetUp() override
    {
        DevServiceTest::SetUp();
        tarball = releasefixture::programTarball(QStringLiteral("1.2.0"));
        release.version = QStringLiteral("1.2.0");
        release.build = QStringLiteral("120");
        release.tarball = tarball;
        service().state().releases().publish(QStringLiteral("stable"), release);
        downloadURL = url(ReleaseFeed::downloadsPath + QStringLiteral("stable/") + ReleaseFeed::tarballName(release));
    }
    void TearDown() override
    {
        // The time limit a finished download cancelled ends on the event loop's next pass.
        testsupport::flushPostedEvents();
        DevServiceTest::TearDown();
    }

    QString folder() const { return scratch.filePath(QStringLiteral("update")); }
    QCoro::Task<QString> download(std::optional<QString> checksum, QByteArray signature)
    {
        return downloader.download(downloadURL, std::move(checksum), std::move(signature));
    }
    QStringList filesInFolder() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }
    // The release served at downloadURL from now on.
    void publishTarball(const QByteArray &bytes)
    {
        tarball = bytes;
        release.tarball = bytes;
        service().state().releases().publish(QStringLiteral("stable"), release);
    }

    releasefixture::KeyPair keys = releasefixture::newKeyPair();
    QTemporaryDir scratch;
    AppUpdateDownloader downloader{scratch.filePath(QStringLiteral("update")), keys.publicKey};
    QByteArray tarball;
    ReleaseFeed::Release release;
    QUrl downloadURL;
};

TEST_F(AppUpdateDownloaderTest, AVerifiedTarballLandsInThePrivateFolderWithProgressOnTheWay)
{
    QSignalSpy states(&downloader, &AppUpdateDownloader::stateChanged);
    const QString path = testsupport::runTask(
        download(releasefixture::sha256Hex(tarball).toUpper(), releasefixture::sign(keys, tarball)));

    EXPECT_EQ(path, folder() + QStringLiteral("/update.tar.gz"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), tarball);
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(folder()) & others, QFileDevice::Permissions());
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("update.tar.gz")});
    ASSERT_GE(states.size(), 3);
    EXPECT_EQ(states.first().first().value<State>(), State::downloading(0));
    EXPECT_EQ(states.last().first().value<State>(), State::idle());
    EXPECT_TRUE(std::any_of(states.cbegin(), states.cend(),
                            [](const QList<QVariant> &args) { return args.first().value<State>() == State::downloading(1); }));
    EXPECT_TRUE(std::any_of(states.cbegin(), states.cend(),
                            [](const QList<QVariant> &args) { return args.first().value<State>() == State::verifying(); }));
}

// Nothing unverified is kept: each failure leaves the state failed, the folder without a
// tarball, and a later download starts normally.
TEST_F(AppUpdateDownloaderTest, UnverifiableDownloadsAreRefusedAndRemoved)
{
    const releasefixture::KeyPair otherKeys = releasefixture::newKeyPair();
    struct Case
    {
        const char *name;
        std::optional<QString> checksum;
        QByteArray signature;
        std::optional<DevResponse> answer;
        AppUpdateDownloadError::Kind kind;
    };
    const QString checksum = releasefixture::sha256Hex(tarball);
    const Case cases[] = {
        {"a wrong checksum",
         releasefixture::sha256Hex("other"),
         releasefixture::sign(keys, tarball),
         {},
         AppUpdateDownloadError::Kind::ChecksumMismatch},
        {"no checksum", std::nullopt, releasefixture::sign(keys, tarball), {}, AppUpdateDownloadError::Kind::ChecksumMismatch},
        {"a checksum with spaces",
         QLatin1Char(' ') + checksum,
         releasefixture::sign(keys, tarball),
         {},
         AppUpdateDownloadError::Kind::ChecksumMismatch},
        {"another key's signature",
         checksum,
         releasefixture::sign(otherKeys, tarball),
         {},
         AppUpdateDownloadError::Kind::SignatureMismatch},
        {"a signature of something else",
         checksum,
         releasefixture::sign(keys, "other"),
         {},
         AppUpdateDownloadError::Kind::SignatureMismatch},
        {"no signature", checksum, QByteArray(), {}, AppUpdateDownloadError::Kind::SignatureMismatch},
        {"an error page", releasefixture::sha256Hex("<html>busy</html>"), releasefixture::sign(keys, "<html>busy</html>"),
         DevResponse::raw("<html>busy</html>", "text/html", 503), AppUpdateDownloadError::Kind::DownloadFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer)
            service().scriptNext("GET", downloadURL.path(), *c.answer);
        EXPECT_EQ(expectError<AppUpdateDownloadError>(download(c.checksum, c.signature)).kind(), c.kind);
        EXPECT_EQ(downloader.state().kind, State::Kind::Failed);
        EXPECT_TRUE(filesInFolder().isEmpty());
    }
    EXPECT_NO_THROW(testsupport::runTask(download(checksum, releasefixture::sign(keys, tarball))));
}

TEST_F(AppUpdateDownloaderTest, OnlyHttpsOrLoopbackAddressesAreFetched)
{
    for (const char *address :
         {"http://downloads.example/vendral.tar.gz", "ftp://127.0.0.1/vendral.tar.gz", "file:///etc/passwd"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(AppUpdateDownloader::isAllowedURL(QUrl(QString::fromLatin1(address))));
        EXPECT_EQ(
            expectError<AppUpdateDownloadError>(downloader.download(QUrl(QString::fromLatin1(address)), QStringLiteral("00"), {}))
                .kind(),
            AppUpdateDownloadError::Kind::InvalidURL);
    }
    for (const char *address :
         {"https://downloads.example/vendral.tar.gz", "http://127.0.0.1:8765/x", "http://localhost/x", "http://[::1]/x"})
        EXPECT_TRUE(AppUpdateDownloader::isAllowedURL(QUrl(QString::fromLatin1(address)))) << address;
    EXPECT_TRUE(service().receivedRequests(downloadURL.path()).isEmpty());
}

TEST_F(AppUpdateDownloaderTest, ASecondDownloadWhileOneRunsIsRefusedAndCancelEndsTheFirst)
{
    service().holdAnswers("GET", downloadURL.path());
    QCoro::Task<QString> first = download(releasefixture::sha256Hex(tarball), releasefixture::sign(keys, tarball));
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("GET", downloadURL.path()) == 1; }));
    EXPECT_EQ(downloader.state(), State::downloading(0));

    const AppUpdateDownloadError refused = expectError<AppUpdateDownloadError>(download(std::nullopt, {}));
    EXPECT_EQ(refused.kind(), AppUpdateDownloadError::Kind::DownloadFailed);
    EXPECT_EQ(downloader.state(), State::downloading(0));

    downloader.cancelDownload();
    EXPECT_EQ(downloader.state(), State::idle());
    expectError<async::CancelledError>(std::move(first));
    service().releaseAnswers("GET", downloadURL.path());
    EXPECT_EQ(downloader.state(), State::idle());
    EXPECT_TRUE(filesInFolder().isEmpty());
}

// The checks read the whole tarball off the main thread, which meanwhile may cancel them as it
// may the transfer.
TEST_F(AppUpdateDownloaderTest, ACancelWhileTheChecksRunEndsTheDownload)
{
    QObject::connect(&downloader, &AppUpdateDownloader::stateChanged, &downloader, [this](const State &state) {
        if (state == State::verifying())
            downloader.cancelDownload();
    });
    expectError<async::CancelledError>(download(releasefixture::sha256Hex(tarball), releasefixture::sign(keys, tarball)));
    EXPECT_EQ(downloader.state(), State::idle());
    EXPECT_TRUE(filesInFolder().isEmpty());
}

// The download's time limit on a clock moved by hand: the limit's sleep ends when the test says
// the ten minutes are up, or with the download.
TEST_F(AppUpdateDownloaderTest, ADownloadStillRunningAfterTenMinutesFails)
{
    struct HandClock
    {
        QList<std::chrono::milliseconds> asked;
        async::CancellationSource timeUp;
    };
    const auto clock = std::make_shared<HandClock>();
    AppUpdateDownloader limited(folder(), keys.publicKey,
                                [clock](std::chrono::milliseconds duration, async::CancellationToken token) -> QCoro::Task<void> {
                                    clock->asked.append(duration);
                                    async::CancellationSource either(token);
                                    const async::CancellationRegistration up = clock->timeUp.token().onCancel(
                                        [either]() mutable { either.cancel(); });
                                    try {
                                        co_await async::sleepFor(std::chrono::hours(1), either.token());
                                    } catch (const async::CancelledError &) {
                                    }
                                    token.throwIfCancelled();
                                });
    service().holdAnswers("GET", downloadURL.path());
    QCoro::Task<QString> running = limited.download(downloadURL, releasefixture::sha256Hex(tarball),
                                                    releasefixture::sign(keys, tarball));
    ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("GET", downloadURL.path()) == 1; }));
    EXPECT_EQ(clock->asked, QList<std::chrono::milliseconds>{AppUpdateDownloader::downloadTimeLimit});
    clock->timeUp.cancel();
    EXPECT_EQ(expectError<AppUpdateDownloadError>(std::move(running)).kind(), AppUpdateDownloadError::Kind::DownloadFailed);
    EXPECT_EQ(limited.state().kind, State::Kind::Failed);
    EXPECT_TRUE(filesInFolder().isEmpty());
    service().releaseAnswers("GET", downloadURL.path());

    // A download that ends in time ends its limit with it.
    clock->timeUp = async::CancellationSource();
    EXPECT_NO_THROW(testsupport::runTask(
        limited.download(downloadURL, releasefixture::sha256Hex(tarball), releasefixture::sign(keys, tarball))));
    EXPECT_EQ(clock->asked.size(), 2);
    EXPECT_EQ(limited.state(), State::idle());
}

// A quit ends the program without another turn of the event loop: the downloader is destroyed and
// nothing it posted runs. Its partial file goes with it, whether the transfer or the checks were
// under way (a large release, so that the checks are still reading it then).
TEST_F(AppUpdateDownloaderTest, AQuitDuringTheTransferOrTheChecksLeavesNoPartialFile)
{
    publishTarball(randomBytes(32 * 1024 * 1024));
    enum class Stage {
        Transfer,
        Checks,
    };
    for (const Stage stage : {Stage::Transfer, Stage::Checks}) {
        SCOPED_TRACE(stage == Stage::Transfer ? "the transfer" : "the checks");
        auto quitting = std::make_unique<AppUpdateDownloader>(folder(), keys.publicKey);
        std::optional<QStringList> leftAtQuit;
        const auto quit = [&] {
            quitting.reset();
            leftAtQuit = filesInFolder();
        };
        QObject context;
        if (stage == Stage::Transfer) {
            service().holdAnswers("GET", downloadURL.path());
        } else {
            // Queued, so that it runs before the checks can report to the event loop.
            QObject::connect(quitting.get(), &AppUpdateDownloader::stateChanged, &context, [&](const State &state) {
                if (state == State::verifying())
                    QMetaObject::invokeMethod(&context, quit, Qt::QueuedConnection);
            });
        }
        QCoro::Task<QString> running = quitting->download(downloadURL, releasefixture::sha256Hex(tarball),
                                                          releasefixture::sign(keys, tarball));
        if (stage == Stage::Transfer) {
            ASSERT_TRUE(testsupport::waitFor([&] { return service().heldAnswers("GET", downloadURL.path()) == 1; }));
            quit();
            service().releaseAnswers("GET", downloadURL.path());
        } else {
            ASSERT_TRUE(testsupport::waitFor([&] { return leftAtQuit.has_value(); }));
        }
        EXPECT_EQ(leftAtQuit, QStringList());
        // Had the event loop run on, the download would have ended cancelled, removing nothing more.
        expectError<async::CancelledError>(std::move(running));
        EXPECT_TRUE(filesInFolder().isEmpty());
    }
}

// A kill or a crash leaves the partial file behind; the next start removes it, and nothing else.
TEST_F(AppUpdateDownloaderTest, APartialFileOfAnEarlierRunIsRemovedAtStart)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    for (const char *name : {"update.tar.gz.part", "update.tar.gz", "notes.txt"}) {
        QFile file(folder() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left by an earlier run");
    }
    const AppUpdateDownloader restarted(folder(), keys.publicKey);
    EXPECT_EQ(filesInFolder(), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("update.tar.gz")}));
}

// A file that cannot be written whole (here, past the process's file size limit) fails the
// download with the writing's own error, as soon as it happens, and leaves no file behind.
TEST_F(AppUpdateDownloaderTest, AFailedWriteFailsTheDownload)
{
    publishTarball(randomBytes(8 * 1024 * 1024));
    const FileSizeLimit limit(1024 * 1024);
    const AppUpdateDownloadError error = expectError<AppUpdateDownloadError>(
        download(releasefixture::sha256Hex(tarball), releasefixture::sign(keys, tarball)));
    EXPECT_EQ(error.kind(), AppUpdateDownloadError::Kind::DownloadFailed);
    EXPECT_EQ(downloader.state(), State::failed(qt_error_string(EFBIG)));
    EXPECT_TRUE(filesInFolder().isEmpty());
}

// A key of small order would take any signature: with the identity point as the key, R the
// identity and S zero sign every message. Such keys match nothing, and the configuration's text
// form refuses them.
TEST(ReleaseSignatureTest, ADegenerateKeyMatchesNoSignature)
{
    QByteArray identity(32, '\0');
    identity[0] = 1;
    QByteArray forged(64, '\0');
    forged[0] = 1;
    for (const QByteArray &key : {identity, QByteArray(32, '\0'),
                                  QByteArray::fromHex("ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff")}) {
        SCOPED_TRACE(key.toHex().toStdString());
        EXPECT_TRUE(ReleasePublicKey::isDegenerate(key));
        EXPECT_FALSE(ReleaseSignature::verify(key, "any tarball", forged));
        EXPECT_EQ(ReleasePublicKey::problemOf(QString::fromLatin1(key.toBase64())), ReleasePublicKey::Problem::Degenerate);
        EXPECT_TRUE(ReleasePublicKey::fromText(QString::fromLatin1(key.toBase64())).isEmpty());
    }
    const releasefixture::KeyPair keys = releasefixture::newKeyPair();
    EXPECT_FALSE(ReleasePublicKey::isDegenerate(keys.publicKey));
    EXPECT_EQ(ReleasePublicKey::fromText(QString::fromLatin1(keys.publicKey.toBase64())), keys.publicKey);
    EXPECT_TRUE(ReleaseSignature::verify(keys.publicKey, "tarball", releasefixture::sign(keys, "tarball")));
}
