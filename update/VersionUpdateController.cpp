#include "update/VersionUpdateController.h"

#include "update/AppUpdateDownloader.h"
#include "update/AppVersionService.h"

#include "services/CancelledCall.h"

#include "core/BundleInfo.h"
#include "core/DebugTracer.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "core/VersionComparison.h"

#include "async/Error.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

const QString traceKind = QStringLiteral("version_check");

QString updateType(const AppReleaseInfo &release)
{
    return release.forceUpdate ? QStringLiteral("required") : QStringLiteral("suggested");
}

// Base-10 integers with an optional sign; anything else counts as 0.
int compareBuildNumbers(const QString &a, const QString &b)
{
    const auto number = [](const QString &text) {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok, 10);
        return ok ? value : 0;
    };
    const qint64 left = number(a);
    const qint64 right = number(b);
    return left < right ? -1 : (left > right ? 1 : 0);
}

bool isInvisible(char32_t c)
{
    return c == 0x200B || c == 0x200C || c == 0x200D || c == 0xFEFF;
}

QString withoutControlCharacters(const QString &text)
{
    QString cleaned;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control || isInvisible(c))
            continue;
        cleaned += QString::fromUcs4(&c, 1);
    }
    return cleaned;
}

std::optional<QUrl> strictURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

} // namespace

QString VersionUpdateController::rawValue(Trigger trigger)
{
    switch (trigger) {
    case Trigger::Startup:
        return QStringLiteral("startup");
    case Trigger::Scheduled:
        return QStringLiteral("schedule");
    case Trigger::Manual:
        break;
    }
    return QStringLiteral("manual");
}

std::optional<VersionUpdateController::Trigger> VersionUpdateController::triggerFromRawValue(const QString &rawValue)
{
    for (const Trigger trigger : {Trigger::Startup, Trigger::Scheduled, Trigger::Manual}) {
        if (VersionUpdateController::rawValue(trigger) == rawValue)
            return trigger;
    }
    return std::nullopt;
}

VersionUpdateController::VersionUpdateController(std::shared_ptr<AppVersionService> service, SettingsStore &settingsStore,
                                                 UserDefaults &defaults, std::shared_ptr<UsageAnalyticsService> analyticsService,
                                                 const DebugTracer &debugTracer, std::unique_ptr<AppUpdateDownloader> downloader,
                                                 Install install, Clock clock, QObject *parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_settingsStore(settingsStore)
    , m_defaults(defaults)
    , m_analyticsService(std::move(analyticsService))
    , m_debugTracer(debugTracer)
    , m_downloader(std::move(downloader))
    , m_install(std::move(install))
    , m_clock(std::move(clock))
{
    connect(m_downloader.get(), &AppUpdateDownloader::stateChanged, this, &VersionUpdateController::applyDownloaderState);
}

// One install on its own thread. The thread reports its progress through the promise and leaves
// its outcome under the mutex (which ThreadSanitizer sees, unlike the future's own hand-over);
// the future only says that it is done.
struct VersionUpdateController::InstallRun
{
    std::atomic<bool> stop{false};
    QPromise<void> done;
    QFuture<void> future = done.future();
    std::mutex mutex;
    QString program;
    std::exception_ptr failure;
    std::thread thread;
};

VersionUpdateController::~VersionUpdateController()
{
    if (m_installRun && m_installRun->thread.joinable()) {
        m_installRun->stop = true;
        m_installRun->thread.join();
    }
}

bool VersionUpdateController::isNewer(const AppReleaseInfo &release)
{
    const int versionOrder = compareVersions(release.version, appVersion());
    return versionOrder == 1 || (versionOrder == 0 && compareBuildNumbers(release.build, appBuild()) == 1);
}

QCoro::Task<std::optional<AppReleaseInfo>> VersionUpdateController::runCheck(Trigger trigger, bool allowRecommendedPrompt,
                                                                             bool bypassRecommendedThrottle, bool emitAnalytics)
{
    if (m_unavailableReason)
        co_return std::nullopt;
    // A call that overlaps a check shares its outcome, a failure included.
    if (m_check.isActive())
        co_return co_await m_check.result();
    const QPointer<VersionUpdateController> self(this);
    m_check = async::TaskHandle<std::optional<AppReleaseInfo>>([self, trigger, allowRecommendedPrompt, bypassRecommendedThrottle,
                                                                emitAnalytics](async::CancellationToken token) {
        return performCheck(self, trigger, allowRecommendedPrompt, bypassRecommendedThrottle, emitAnalytics, std::move(token));
    });
    co_return co_await m_check.result();
}

QCoro::Task<std::optional<AppReleaseInfo>> VersionUpdateController::performCheck(QPointer<VersionUpdateController> self,
                                                                                 Trigger trigger, bool allowRecommendedPrompt,
                                                                                 bool bypassRecommendedThrottle,
                                                                                 bool emitAnalytics,
                                                                                 async::CancellationToken token)
{
    const QString triggerText = rawValue(trigger);
    const QString channel = self->m_settingsStore.settings().updateChannel;
    const QString requestID = DebugTracer::newRequestID();
    const std::shared_ptr<AppVersionService> service = self->m_service;
    const quint64 user = self->m_userGeneration;
    self->m_debugTracer.log(
        requestID, traceKind, QStringLiteral("start"), DebugTracer::Level::Info, QStringLiteral("开始检查更新"),
        QMap<QString, QString>{{QStringLiteral("trigger"), triggerText}, {QStringLiteral("channel"), channel}});
    std::optional<AppReleaseInfo> release;
    std::exception_ptr failure;
    try {
        release = co_await service->fetchLatestRelease(appPlatform(), channel, token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        throw async::CancelledError();
    VersionUpdateController &controller = *self;
    // Asked for the user before: what it found is not the current user's.
    if (controller.m_userGeneration != user) {
        controller.m_logger.info(QStringLiteral("version check dropped: the signed-in user changed"));
        throw async::CancelledError();
    }
    const QString currentVersion = appVersion();
    // A check given up (the program quits) is no failure: it ends with its cancellation, neither
    // traced nor logged, and changes nothing.
    if (isCancelledCall(failure))
        std::rethrow_exception(failure);
    if (failure) {
        const QString description = async::describeError(failure);
        controller.m_lastDiscoveredRelease = controller.m_latestAvailableRelease;
        controller.m_debugTracer.log(requestID, traceKind, QStringLiteral("request"), DebugTracer::Level::Error, description,
                                     QMap<QString, QString>{{QStringLiteral("trigger"), triggerText}});
        controller.m_logger.error(QStringLiteral("version check failed: ") + description);
        std::rethrow_exception(failure);
    }
    if (!release) {
        controller.m_lastDiscoveredRelease.reset();
        controller.setLatestAvailableRelease(std::nullopt);
        if (emitAnalytics && controller.m_analyticsService)
            controller.m_analyticsService->track(
                UsageAnalyticsEvent::updateCheck(currentVersion, currentVersion, triggerText, false));
        controller.m_debugTracer.log(
            requestID, traceKind, QStringLiteral("complete"), DebugTracer::Level::Info, QStringLiteral("当前渠道无可用版本"),
            QMap<QString, QString>{{QStringLiteral("trigger"), triggerText}, {QStringLiteral("channel"), channel}});
        co_return std::nullopt;
    }
    const bool newer = isNewer(*release);
    if (emitAnalytics && controller.m_analyticsService)
        controller.m_analyticsService->track(
            UsageAnalyticsEvent::updateCheck(currentVersion, release->version, triggerText, newer));
    if (!newer) {
        controller.m_lastDiscoveredRelease.reset();
        controller.setLatestAvailableRelease(std::nullopt);
        controller.m_debugTracer.log(requestID, traceKind, QStringLiteral("complete"), DebugTracer::Level::Info,
                                     QStringLiteral("当前已是最新版本"),
                                     QMap<QString, QString>{{QStringLiteral("trigger"), triggerText}});
        co_return std::nullopt;
    }
    controller.m_lastDiscoveredRelease = release;
    controller.setLatestAvailableRelease(release);
    controller.m_debugTracer.log(requestID, traceKind, QStringLiteral("complete"), DebugTracer::Level::Info,
                                 QStringLiteral("发现新版本 %1 (%2)").arg(release->version, release->build),
                                 QMap<QString, QString>{{QStringLiteral("force_update"),
                                                         release->forceUpdate ? QStringLiteral("true") : QStringLiteral("false")},
                                                        {QStringLiteral("trigger"), triggerText}});
    controller.handleDiscoveredRelease(*release, trigger, allowRecommendedPrompt, bypassRecommendedThrottle);
    co_return release;
}

void VersionUpdateController::scheduleCheck(Trigger trigger, bool bypassRecommendedThrottle)
{
    const QPointer<VersionUpdateController> self(this);
    keepTask(async::TaskHandle<void>([self, trigger, bypassRecommendedThrottle](async::CancellationToken) -> QCoro::Task<void> {
        if (!self)
            co_return;
        try {
            co_await self->runCheck(trigger, true, bypassRecommendedThrottle, true);
        } catch (...) {
            // Logged and traced by the check; the next activation checks again.
        }
    }));
}

QCoro::Task<VersionUpdateController::ManualCheckOutcome> VersionUpdateController::checkForUpdatesManually()
{
    if (m_unavailableReason)
        co_return ManualCheckOutcome{ManualCheckOutcome::Kind::Failed, std::nullopt, *m_unavailableReason};
    try {
        const std::optional<AppReleaseInfo> release = co_await runCheck(Trigger::Manual, false, false, true);
        if (release)
            co_return ManualCheckOutcome{ManualCheckOutcome::Kind::UpdateAvailable, release, {}};
        co_return ManualCheckOutcome{};
    } catch (...) {
        co_return ManualCheckOutcome{ManualCheckOutcome::Kind::Failed, std::nullopt,
                                     async::describeError(std::current_exception())};
    }
}

void VersionUpdateController::handleDiscoveredRelease(const AppReleaseInfo &release, Trigger trigger, bool allowRecommendedPrompt,
                                                      bool bypassRecommendedThrottle)
{
    if (release.forceUpdate) {
        if (!presentPrompt(release, trigger, UpdateEntry::Popup, VersionUpdateState::prompt()))
            return;
    } else {
        if (!allowRecommendedPrompt || !shouldPresentRecommendedPrompt(release, bypassRecommendedThrottle)
            || !presentPrompt(release, trigger, UpdateEntry::Popup, VersionUpdateState::prompt()))
            return;
        m_settingsStore.setRecommendedVersionPromptDate(m_clock());
        m_settingsStore.setRecommendedVersionPromptIdentifier(release.promptIdentifier());
    }
    revealMainWindowIfNeeded(trigger);
    if (m_analyticsService)
        m_analyticsService->track(UsageAnalyticsEvent::updatePopupShow(updateType(release), appVersion(), release.version));
}

bool VersionUpdateController::presentPrompt(const AppReleaseInfo &release, Trigger trigger, UpdateEntry entry,
                                            const VersionUpdateState &state)
{
    if (m_activePromptContext && m_activePromptContext->release.promptIdentifier() == release.promptIdentifier())
        return false;
    m_activePromptContext = PromptContext{release, trigger, entry};
    setPresentedRelease(release);
    setUpdateState(state);
    return true;
}

bool VersionUpdateController::shouldPresentRecommendedPrompt(const AppReleaseInfo &release, bool bypassThrottle) const
{
    const QString identifier = release.promptIdentifier();
    if (m_activePromptContext && m_activePromptContext->release.promptIdentifier() == identifier)
        return false;
    if (bypassThrottle)
        return true;
    const std::optional<QString> stored = m_defaults.string(SettingsStore::recommendedVersionPromptIdentifierPrefix
                                                            + userKeySuffix());
    if (!stored || *stored != identifier)
        return true;
    const std::optional<QDateTime> date = m_settingsStore.recommendedVersionPromptDate();
    if (!date)
        return true;
    return date->secsTo(m_clock()) >= recommendedPromptInterval.count();
}

void VersionUpdateController::revealMainWindowIfNeeded(Trigger trigger)
{
    if ((trigger == Trigger::Startup || trigger == Trigger::Scheduled) && m_revealMainWindow)
        m_revealMainWindow();
}

void VersionUpdateController::clearPrompt()
{
    m_activePromptContext.reset();
    setPresentedRelease(std::nullopt);
    setUpdateState(VersionUpdateState::prompt());
}

void VersionUpdateController::dismissPrompt()
{
    if (!m_activePromptContext || m_activePromptContext->release.forceUpdate)
        return;
    if (m_downloader->state().kind == AppUpdateDownloader::State::Kind::Downloading)
        m_downloader->cancelDownload();
    if (m_activePromptContext->entry == UpdateEntry::Popup && m_analyticsService)
        m_analyticsService->track(UsageAnalyticsEvent::updatePopupClick(QStringLiteral("close"), QStringLiteral("suggested")));
    clearPrompt();
}

void VersionUpdateController::resetForUserChange()
{
    ++m_userGeneration;
    m_settingsStore.setRecommendedVersionPromptDate(std::nullopt);
    m_settingsStore.setRecommendedVersionPromptIdentifier(std::nullopt);
    setLatestAvailableRelease(std::nullopt);
    m_lastDiscoveredRelease.reset();
    clearPrompt();
    if (m_downloader->state().kind == AppUpdateDownloader::State::Kind::Downloading)
        m_downloader->cancelDownload();
}

std::optional<QUrl> VersionUpdateController::resolveDownloadURL(const AppReleaseInfo &release) const
{
    m_logger.info(QStringLiteral("update prompt resolve url: direct=%1, raw=%2")
                      .arg(release.downloadURL ? release.downloadURL->toString() : QStringLiteral("nil"),
                           release.rawDownloadURL.value_or(QStringLiteral("nil"))));
    if (release.downloadURL) {
        m_logger.info(QStringLiteral("update prompt resolved direct url: ") + release.downloadURL->toString());
        return release.downloadURL;
    }
    const QString trimmed = release.rawDownloadURL.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        m_logger.error(QStringLiteral("update prompt raw download url missing"));
        return std::nullopt;
    }
    if (const std::optional<QUrl> url = strictURL(trimmed)) {
        m_logger.info(QStringLiteral("update prompt resolved raw url: ") + url->toString());
        return url;
    }
    const QString cleaned = withoutControlCharacters(trimmed);
    if (const std::optional<QUrl> url = strictURL(cleaned)) {
        m_logger.info(QStringLiteral("update prompt resolved cleaned url: ") + url->toString());
        return url;
    }
    const QUrl encoded = QUrl::fromEncoded(QUrl::toPercentEncoding(cleaned, "!$&'()*+,;=:@/?-._~"), QUrl::StrictMode);
    if (encoded.isValid() && !encoded.isRelative()) {
        m_logger.info(QStringLiteral("update prompt resolved encoded url: ") + encoded.toString());
        return encoded;
    }
    m_logger.error(QStringLiteral("update prompt failed to resolve download url from raw string"));
    return std::nullopt;
}

void VersionUpdateController::confirmUpdate(const AppReleaseInfo &release, Trigger trigger, UpdateEntry entry)
{
    // An install under way, or done, ends in the restart: nothing more is downloaded before it.
    if (m_installRun || m_installedProgram)
        return;
    if (m_analyticsService)
        m_analyticsService->track(UsageAnalyticsEvent::updatePopupClick(QStringLiteral("update_now"), updateType(release)));
    const std::optional<QUrl> url = resolveDownloadURL(release);
    m_activePromptContext = PromptContext{release, trigger, entry};
    setPresentedRelease(release);
    if (!url) {
        setUpdateState(
            VersionUpdateState::failed(localizedString(QStringLiteral("account_panel_update_error_invalid_download_url"))));
        return;
    }
    setUpdateState(VersionUpdateState::downloading(0));
    const QPointer<VersionUpdateController> self(this);
    keepTask(async::TaskHandle<void>([self, url = *url, release, trigger, entry](async::CancellationToken) {
        return startDownloadAndInstall(self, url, release, trigger, entry);
    }));
}

void VersionUpdateController::confirmPresentedPrompt()
{
    if (m_activePromptContext)
        confirmUpdate(m_activePromptContext->release, m_activePromptContext->trigger, m_activePromptContext->entry);
}

void VersionUpdateController::confirmAboutUpdate(const AppReleaseInfo &release)
{
    confirmUpdate(release, Trigger::Manual, UpdateEntry::About);
}

QCoro::Task<void> VersionUpdateController::startDownloadAndInstall(QPointer<VersionUpdateController> self, QUrl url,
                                                                   AppReleaseInfo release, Trigger trigger, UpdateEntry entry)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const quint64 user = self->m_userGeneration;
    if (self->m_analyticsService)
        self->m_analyticsService->track(UsageAnalyticsEvent::updateDownloadStart(release.version, updateType(release)));
    QString tarball;
    std::exception_ptr failure;
    try {
        tarball = co_await self->m_downloader->download(url, release.checksum, release.signature());
    } catch (...) {
        failure = std::current_exception();
    }
    // Gone, or confirmed by another user than the one signed in now: nothing of it is shown.
    if (!self || self->m_userGeneration != user)
        co_return;
    VersionUpdateController &controller = *self;
    const qint64 duration = elapsed.elapsed();
    if (controller.m_analyticsService)
        controller.m_analyticsService->track(UsageAnalyticsEvent::updateDownloadComplete(release.version, duration, !failure));
    if (failure) {
        const QString description = async::describeError(failure);
        controller.m_logger.error(QStringLiteral("下载失败: ") + description);
        // Closed meanwhile (which cancelled the download), or replaced by another release's
        // prompt: the failure is not brought back.
        if (!controller.m_activePromptContext
            || controller.m_activePromptContext->release.promptIdentifier() != release.promptIdentifier())
            co_return;
        controller.m_activePromptContext = PromptContext{release, trigger, entry};
        controller.setPresentedRelease(release);
        controller.setUpdateState(VersionUpdateState::failed(description));
        co_return;
    }
    controller.m_activePromptContext = PromptContext{release, trigger, entry};
    controller.setPresentedRelease(release);
    controller.setUpdateState(
        VersionUpdateState::success(localizedString(QStringLiteral("version_update_toast_installing_update"))));
    controller.m_logger.info(QStringLiteral("下载完成，准备自动安装并重启"));
    QTimer::singleShot(installDelayAfterSuccessCard, &controller, [self, tarball, release] {
        if (self)
            self->install(tarball, release);
    });
}

void VersionUpdateController::install(const QString &tarballPath, const AppReleaseInfo &release)
{
    if (m_installRun) {
        QFile::remove(tarballPath);
        return;
    }
    auto run = std::make_shared<InstallRun>();
    m_installRun = run;
    showInstallState(release, VersionUpdateState::installing(0));
    run->done.start();
    run->done.setProgressRange(0, 1000);
    run->thread = std::thread([run, work = m_install, tarballPath, release] {
        QString program;
        std::exception_ptr failure;
        try {
            program = work(tarballPath, release, [&run](double fraction) {
                run->done.setProgressValue(int(fraction * 1000));
                return !run->stop;
            });
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(run->mutex);
            run->program = program;
            run->failure = failure;
        }
        run->done.finish();
    });
    const QPointer<VersionUpdateController> self(this);
    keepTask(async::TaskHandle<void>(
        [self, run, tarballPath, release](async::CancellationToken) { return finishInstall(self, run, tarballPath, release); }));
}

QCoro::Task<void> VersionUpdateController::finishInstall(QPointer<VersionUpdateController> self, std::shared_ptr<InstallRun> run,
                                                         QString tarballPath, AppReleaseInfo release)
{
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::progressValueChanged, self.data(), [self, release](int value) {
        if (self && self->m_installRun)
            self->showInstallState(release, VersionUpdateState::installing(value / 1000.0));
    });
    watcher.setFuture(run->future);
    co_await run->future;
    // Joined here, or by the controller's destructor, whichever comes first.
    if (run->thread.joinable())
        run->thread.join();
    QFile::remove(tarballPath);
    if (!self)
        co_return;
    QString program;
    std::exception_ptr failure;
    {
        const std::lock_guard lock(run->mutex);
        program = run->program;
        failure = run->failure;
    }
    self->m_installRun.reset();
    self->installFinished(release, program, failure);
}

void VersionUpdateController::installFinished(const AppReleaseInfo &release, const QString &program,
                                              const std::exception_ptr &failure)
{
    if (failure) {
        m_logger.error(QStringLiteral("安装失败: ") + async::describeError(failure));
        showInstallState(release, VersionUpdateState::failed(localizedString(QStringLiteral("app_update_install_failed"))));
        return;
    }
    m_installedProgram = program;
    showInstallState(release,
                     VersionUpdateState::installed(localizedString(QStringLiteral("version_update_prompt_installed_message"))));
    m_logger.info(QStringLiteral("更新已安装，请求重启: ") + program);
    Q_EMIT restartRequested(program);
}

void VersionUpdateController::showInstallState(const AppReleaseInfo &release, const VersionUpdateState &state)
{
    if (m_presentedRelease && m_presentedRelease->promptIdentifier() == release.promptIdentifier())
        setUpdateState(state);
}

void VersionUpdateController::restartIntoUpdate()
{
    if (m_installedProgram)
        Q_EMIT restartRequested(*m_installedProgram);
}

void VersionUpdateController::applyDownloaderState()
{
    if (!m_activePromptContext)
        return;
    const AppUpdateDownloader::State state = m_downloader->state();
    switch (state.kind) {
    case AppUpdateDownloader::State::Kind::Downloading:
        setPresentedRelease(m_activePromptContext->release);
        setUpdateState(VersionUpdateState::downloading(state.progress));
        break;
    case AppUpdateDownloader::State::Kind::Failed:
        setPresentedRelease(m_activePromptContext->release);
        setUpdateState(VersionUpdateState::failed(state.message));
        break;
    case AppUpdateDownloader::State::Kind::Idle:
    case AppUpdateDownloader::State::Kind::Verifying:
        break;
    }
}

QCoro::Task<StartupUpdateRequirement> VersionUpdateController::startupReleaseRequirement(async::CancellationToken token) const
{
    if (m_unavailableReason)
        co_return StartupUpdateRequirement{};
    const std::shared_ptr<AppVersionService> service = m_service;
    const QString channel = m_settingsStore.settings().updateChannel;
    const std::optional<AppReleaseInfo> release = co_await service->fetchLatestRelease(appPlatform(), channel, std::move(token));
    if (!release || !isNewer(*release))
        co_return StartupUpdateRequirement{};
    co_return StartupUpdateRequirement{
        release->forceUpdate ? StartupUpdateRequirement::Kind::Forced : StartupUpdateRequirement::Kind::Recommended, release};
}

void VersionUpdateController::keepTask(async::TaskHandle<void> task)
{
    std::erase_if(m_tasks, [](const async::TaskHandle<void> &kept) { return !kept.isActive(); });
    m_tasks.push_back(std::move(task));
}

QString VersionUpdateController::userKeySuffix() const
{
    return m_settingsStore.activeUserID().value_or(QStringLiteral("default"));
}

void VersionUpdateController::setUpdateState(const VersionUpdateState &state)
{
    if (m_updateState == state)
        return;
    m_updateState = state;
    Q_EMIT updateStateChanged(m_updateState);
}

void VersionUpdateController::setPresentedRelease(const std::optional<AppReleaseInfo> &release)
{
    if (m_presentedRelease == release)
        return;
    m_presentedRelease = release;
    Q_EMIT presentedReleaseChanged(m_presentedRelease);
}

void VersionUpdateController::setLatestAvailableRelease(const std::optional<AppReleaseInfo> &release)
{
    if (m_latestAvailableRelease == release)
        return;
    m_latestAvailableRelease = release;
    Q_EMIT latestAvailableReleaseChanged(m_latestAvailableRelease);
}

#include "moc_VersionUpdateController.cpp"
