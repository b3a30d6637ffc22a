// The self-update: the release check and its controller, the downloader's private folder in the
// cache, and the installer in the user's own folder, trusting the configured release key.
#include "app/AppEnvironment.h"

#include "core/DebugTracer.h"
#include "core/SettingsStore.h"
#include "core/UserDefaults.h"
#include "update/AppUpdateDownloader.h"
#include "update/AppUpdateInstaller.h"
#include "update/AppVersionService.h"
#include "update/ReleaseSignature.h"
#include "update/VersionUpdateController.h"

#include <QPointer>
#include <QStandardPaths>

void AppEnvironment::makeUpdateServices()
{
    appVersionService = std::make_shared<AppVersionService>();
    auto downloader = std::make_unique<AppUpdateDownloader>(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                                                + QStringLiteral("/update"),
                                                            ReleaseSignature::publicKeyFromText(m_configuration.updatePublicKey));
    const auto installer = std::make_shared<AppUpdateInstaller>(AppUpdateInstaller::defaultInstallRoot());
    const QPointer<AppEnvironment> self(this);
    versionUpdateController = std::make_unique<VersionUpdateController>(
        appVersionService, *settingsStore, *defaults, analyticsService, *debugTracer, std::move(downloader),
        [self, installer](const QString &tarball, const AppReleaseInfo &release) {
            installer->install(tarball, release.version);
            if (self)
                Q_EMIT self->updateInstalled(installer->currentProgram());
        });
}
