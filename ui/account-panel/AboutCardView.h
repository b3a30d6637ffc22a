#pragma once

#include "update/AppReleaseInfo.h"
#include "update/VersionUpdateState.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class OptimizationPlanToggleRow;
class QVBoxLayout;
class UrlOpener;

// The about tab's card: the version with the update check (or the release card once a newer
// release is known), the four legal documents, the optimisation-plan row and the filing notices.
// It shows what it is given and asks for actions through its signals.
class AboutCardView final : public QWidget
{
    Q_OBJECT

public:
    // What the card shows of the update controller.
    struct ReleaseState
    {
        std::optional<AppReleaseInfo> latestAvailableRelease;
        std::optional<AppReleaseInfo> presentedRelease;
        VersionUpdateState updateState;
    };

    // The documents open at `documentHost` (scheme, host and port of the service's pages).
    AboutCardView(UrlOpener &urlOpener, const QUrl &documentHost, QWidget *parent = nullptr);

    void setReleaseState(const ReleaseState &state);
    void setUpdateCheck(bool isCheckingUpdate, const std::optional<QString> &message);
    OptimizationPlanToggleRow *optimizationPlanRow() const { return m_optimizationPlanRow; }

    // Whether the release card shows its download under way: the presented release is the shown
    // one (same version and build) and it downloads.
    static bool isDownloading(const AppReleaseInfo &shown, const ReleaseState &state);
    // The address of one of the legal documents.
    static QString documentAddress(const QUrl &documentHost, const QString &document);

Q_SIGNALS:
    void checkForUpdatesRequested();
    void upgradeRequested();

private:
    void addLinkRows(UrlOpener &urlOpener, const QUrl &documentHost);
    void addFilingBlock(const char *labelKey, const QStringList &valueKeys, int spacing);
    void rebuildVersionArea();
    QWidget *versionRow();

    QVBoxLayout *m_layout;
    QWidget *m_versionArea = nullptr;
    OptimizationPlanToggleRow *m_optimizationPlanRow = nullptr;
    ReleaseState m_releaseState;
    bool m_isCheckingUpdate = false;
    std::optional<QString> m_updateCheckMessage;
};
