// The self-update: the release check and its controller, the downloader's private folder in the
// cache, and the installer in the user's own folder, trusting the configured release key. Where no
// key can be trusted (pre-production and production without one, or with the dev service's), the
// controller is switched off.
// The trees an update left behind are removed here, at the start after it.
#include "app/AppEnvironment.h"

#include "core/DebugTracer.h"
#include "core/Localization.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"
#include "services/ReleasePublicKey.h"
#include "update/AppUpdateDownloader.h"
#include "update/AppUpdateInstaller.h"
#include "update/AppVersionService.h"
#include "update/VersionUpdateController.h"

#include <QCoreApplication>
#include <QStandardPaths>

void AppEnvironment::makeUpdateServices()
{
    appVersionService = std::make_shared<AppVersionService>();
    const std::optional<QString> trustedKey = m_configuration.trustedUpdatePublicKey();
    auto downloader = std::make_unique<AppUpdateDownloader>(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                                                + QStringLiteral("/update"),
                                                            ReleasePublicKey::fromText(trustedKey.value_or(QString())));
    const auto installer = std::make_shared<AppUpdateInstaller>(AppUpdateInstaller::defaultInstallRoot());
    installer->removeOldTrees(QCoreApplication::applicationFilePath());
    versionUpdateController = std::make_unique<VersionUpdateController>(
        appVersionService, *settingsStore, *defaults, analyticsService, *debugTracer, std::move(downloader),
        [installer](const QString &tarball, const AppReleaseInfo &release, const TarballExtractor::Progress &progress) {
            installer->install(tarball, release.version, progress);
            return installer->currentProgram();
        });
    if (m_configuration.refusesConfiguredUpdatePublicKey()) {
        logger.error(QStringLiteral("self-update is off: the updatePublicKey configured for the environment %1 is the "
                                    "dev service's key, whose private half is public; configure a key of your own")
                         .arg(m_configuration.environment.description()));
        versionUpdateController->setUpdatesUnavailable(localizedString(QStringLiteral("app_update_unavailable_dev_release_key")));
    } else if (!trustedKey) {
        logger.error(QStringLiteral("self-update is off: the environment %1 has no updatePublicKey configured")
                         .arg(m_configuration.environment.description()));
        versionUpdateController->setUpdatesUnavailable(localizedString(QStringLiteral("app_update_unavailable_no_release_key")));
    }
}
