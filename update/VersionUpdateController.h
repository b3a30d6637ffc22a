#pragma once

#include "update/AppReleaseInfo.h"
#include "update/StartupUpdateRequirement.h"
#include "update/TarballExtractor.h"
#include "update/VersionUpdateState.h"

#include "core/RodaLogger.h"

#include "async/CancellationToken.h"
#include "async/TaskHandle.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppUpdateDownloader;
class AppVersionService;
class DebugTracer;
class SettingsStore;
class UsageAnalyticsService;
class UserDefaults;

// The one owner of the self-update state: asks the service for the channel's release, decides
// whether it is newer than the running version, opens a forced prompt at once and a recommended
// one at most once a day per user and release (at once after a sign-in), runs the download of a
// confirmed release, installs the verified tarball on a thread of its own and then asks for the
// restart into it. Main thread only (the install's own thread aside).
//
// Observers (the dashboard's prompt card, the about tab) read presentedRelease() and
// updateState() to show the card, latestAvailableRelease() for the about tab's update row, and
// call confirmPresentedPrompt(), dismissPrompt(), restartIntoUpdate(), checkForUpdatesManually()
// and confirmAboutUpdate(). Each getter has a change signal, emitted after a change only.
//
// Where no release key can be trusted the controller is switched off (setUpdatesUnavailable):
// it asks for nothing and offers nothing, and tells why to whoever asks.
class VersionUpdateController : public QObject
{
    Q_OBJECT

public:
    enum class Trigger {
        Startup,
        Scheduled,
        Manual,
    };

    // Where the user meets the prompt: the dashboard's card or the about tab.
    enum class UpdateEntry {
        Popup,
        About,
    };

    struct ManualCheckOutcome
    {
        enum class Kind {
            UpdateAvailable,
            Failed,
            NoUpdate,
        };
        Kind kind = Kind::NoUpdate;
        std::optional<AppReleaseInfo> release; // of UpdateAvailable
        QString message;                       // of Failed

        bool operator==(const ManualCheckOutcome &other) const = default;
    };

    using Clock = std::function<QDateTime()>;
    // Installs the tarball as the release and returns the program that starts it; on failure
    // throws AppUpdateInstallError (then the running version is still in place). Runs on a thread
    // of its own; `progress` follows the unpacking and says false once the install must stop.
    using Install = std::function<QString(const QString &tarballPath, const AppReleaseInfo &release,
                                          const TarballExtractor::Progress &progress)>;

    static constexpr std::chrono::seconds recommendedPromptInterval{86400};
    static constexpr std::chrono::milliseconds installDelayAfterSuccessCard{900};

    // "startup", "schedule", "manual".
    static QString rawValue(Trigger trigger);
    static std::optional<Trigger> triggerFromRawValue(const QString &rawValue);

    VersionUpdateController(std::shared_ptr<AppVersionService> service, SettingsStore &settingsStore, UserDefaults &defaults,
                            std::shared_ptr<UsageAnalyticsService> analyticsService, const DebugTracer &debugTracer,
                            std::unique_ptr<AppUpdateDownloader> downloader, Install install,
                            Clock clock = &QDateTime::currentDateTimeUtc, QObject *parent = nullptr);
    // Stops an install under way and waits for its thread.
    ~VersionUpdateController() override;

    // Switches the self-update off for the process: no check asks the service, no prompt opens,
    // and `reason` (for people) is what a manual check answers.
    void setUpdatesUnavailable(const QString &reason) { m_unavailableReason = reason; }
    const std::optional<QString> &updatesUnavailableReason() const { return m_unavailableReason; }

    VersionUpdateState updateState() const { return m_updateState; }
    std::optional<AppReleaseInfo> presentedRelease() const { return m_presentedRelease; }
    std::optional<AppReleaseInfo> latestAvailableRelease() const { return m_latestAvailableRelease; }
    bool isPresentedReleaseForced() const { return m_presentedRelease && m_presentedRelease->forceUpdate; }
    bool isChecking() const { return m_check.isActive(); }
    AppUpdateDownloader &downloader() { return *m_downloader; }

    // Called for a prompt that a start-up or scheduled check opened, so that the host can bring
    // up the window that shows it (after a launch at login, say).
    void setMainWindowRevealer(std::function<void()> reveal) { m_revealMainWindow = std::move(reveal); }

    // One check at a time: a call made while one runs waits for it and returns its outcome
    // without a request of its own. The newer release, or none; the request's error is rethrown
    // to the call that made it.
    QCoro::Task<std::optional<AppReleaseInfo>> runCheck(Trigger trigger, bool allowRecommendedPrompt,
                                                        bool bypassRecommendedThrottle, bool emitAnalytics);
    // runCheck() with prompts allowed and analytics, its result and error dropped. Returns at once.
    void scheduleCheck(Trigger trigger, bool bypassRecommendedThrottle);
    // Never throws; opens no recommended prompt.
    QCoro::Task<ManualCheckOutcome> checkForUpdatesManually();

    // The user closes the prompt: nothing for a forced one. Cancels a running download, which then
    // leaves the prompt closed.
    void dismissPrompt();
    // The signed-in user changed: the store's active user loses the record of the last prompt
    // (its date and release), so the next check may offer the release at once; the prompt
    // (forced ones too) and the found release are forgotten, a running download is cancelled,
    // and a check still under way is dropped when it ends. Other users' records stay.
    void resetForUserChange();

    // Downloads the release; nothing once a release is being installed or is installed (the
    // restart comes first).
    void confirmUpdate(const AppReleaseInfo &release, Trigger trigger, UpdateEntry entry);
    // The card's download and retry action.
    void confirmPresentedPrompt();
    // The about tab's upgrade action.
    void confirmAboutUpdate(const AppReleaseInfo &release);
    // The card's restart action once the release is installed: asks for the restart again (the
    // first request is made when the install ends; quitting may have been held back since).
    void restartIntoUpdate();

    // The channel's release classified against the running version, for the start-up's quick
    // look: touches no state, no analytics, no trace. Throws the request's errors.
    QCoro::Task<StartupUpdateRequirement> startupReleaseRequirement(async::CancellationToken token) const;

    // Whether `release` is newer than the running version: a higher version, or the same version
    // with a higher build.
    static bool isNewer(const AppReleaseInfo &release);
    // The download address of a release: its parsed URL, else its raw text made into one
    // (trimmed, then without control and invisible characters, then percent-encoded).
    std::optional<QUrl> resolveDownloadURL(const AppReleaseInfo &release) const;

Q_SIGNALS:
    void updateStateChanged(const VersionUpdateState &state);
    void presentedReleaseChanged(const std::optional<AppReleaseInfo> &release);
    void latestAvailableReleaseChanged(const std::optional<AppReleaseInfo> &release);
    // An installed release is in place; `program` starts it. The program should quit and
    // start it.
    void restartRequested(const QString &program);

private:
    struct PromptContext
    {
        AppReleaseInfo release;
        Trigger trigger;
        UpdateEntry entry;
    };

    static QCoro::Task<std::optional<AppReleaseInfo>> performCheck(QPointer<VersionUpdateController> self, Trigger trigger,
                                                                   bool allowRecommendedPrompt, bool bypassRecommendedThrottle,
                                                                   bool emitAnalytics, async::CancellationToken token);
    struct InstallRun;

    static QCoro::Task<void> startDownloadAndInstall(QPointer<VersionUpdateController> self, QUrl url, AppReleaseInfo release,
                                                     Trigger trigger, UpdateEntry entry);
    static QCoro::Task<void> finishInstall(QPointer<VersionUpdateController> self, std::shared_ptr<InstallRun> run,
                                           QString tarballPath, AppReleaseInfo release);
    void handleDiscoveredRelease(const AppReleaseInfo &release, Trigger trigger, bool allowRecommendedPrompt,
                                 bool bypassRecommendedThrottle);
    bool presentPrompt(const AppReleaseInfo &release, Trigger trigger, UpdateEntry entry, const VersionUpdateState &state);
    bool shouldPresentRecommendedPrompt(const AppReleaseInfo &release, bool bypassThrottle) const;
    void revealMainWindowIfNeeded(Trigger trigger);
    void clearPrompt();
    void applyDownloaderState();
    void install(const QString &tarballPath, const AppReleaseInfo &release);
    void installFinished(const AppReleaseInfo &release, const QString &program, const std::exception_ptr &failure);
    // Shows an install state on the card while it presents that release.
    void showInstallState(const AppReleaseInfo &release, const VersionUpdateState &state);
    void keepTask(async::TaskHandle<void> task);
    QString userKeySuffix() const;

    void setUpdateState(const VersionUpdateState &state);
    void setPresentedRelease(const std::optional<AppReleaseInfo> &release);
    void setLatestAvailableRelease(const std::optional<AppReleaseInfo> &release);

    std::shared_ptr<AppVersionService> m_service;
    SettingsStore &m_settingsStore;
    UserDefaults &m_defaults;
    std::shared_ptr<UsageAnalyticsService> m_analyticsService;
    const DebugTracer &m_debugTracer;
    std::unique_ptr<AppUpdateDownloader> m_downloader;
    Install m_install;
    Clock m_clock;
    std::function<void()> m_revealMainWindow;
    RodaLogger m_logger{QStringLiteral("version.controller")};

    async::TaskHandle<std::optional<AppReleaseInfo>> m_check;
    std::vector<async::TaskHandle<void>> m_tasks; // scheduled checks and downloads
    std::optional<PromptContext> m_activePromptContext;
    std::optional<AppReleaseInfo> m_lastDiscoveredRelease;
    VersionUpdateState m_updateState;
    std::optional<AppReleaseInfo> m_presentedRelease;
    std::optional<AppReleaseInfo> m_latestAvailableRelease;
    quint64 m_userGeneration = 0;             // counts the changes of user: work begun before one is dropped
    std::shared_ptr<InstallRun> m_installRun; // the install under way
    std::optional<QString> m_installedProgram;
    std::optional<QString> m_unavailableReason;
};
