#pragma once

#include "update/VersionUpdateController.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// The about tab's release checks: the silent refresh whenever the tab comes on screen, and the
// manual check of its button with the message that tells its outcome (or, where the self-update
// is off, why). The release itself is the update controller's, which the about card reads. Main
// thread only.
class AboutUpdateCheck : public QObject
{
    Q_OBJECT

public:
    // `isAboutSelected` tells whether the about tab is the panel's selected tab now.
    AboutUpdateCheck(VersionUpdateController &controller, std::function<bool()> isAboutSelected, QObject *parent = nullptr);

    // A check with visible progress runs.
    bool isCheckingUpdate() const { return m_isCheckingUpdate; }
    // The outcome of the last manual check; none shows nothing.
    const std::optional<QString> &updateCheckMessage() const { return m_updateCheckMessage; }

    // Refreshes the controller's release state, only while the about tab is selected; clears the
    // message. Its outcome is not reported.
    void refresh(bool showsProgress);
    // The check button: one check at a time.
    void startManualCheck();

Q_SIGNALS:
    void changed();

private:
    using Self = QPointer<AboutUpdateCheck>;
    static QCoro::Task<void> finishRefresh(Self self, QCoro::Task<std::optional<AppReleaseInfo>> check);
    static QCoro::Task<void> finishManualCheck(Self self, QCoro::Task<VersionUpdateController::ManualCheckOutcome> check);
    // Where the self-update is off, its reason is the message and no check runs; false otherwise.
    bool showUnavailableReason();
    // The progress ends only where the user still looks at it.
    void endProgressIfShown();

    VersionUpdateController &m_controller;
    std::function<bool()> m_isAboutSelected;
    bool m_isCheckingUpdate = false;
    std::optional<QString> m_updateCheckMessage;
};
