#pragma once

#include "update/AppReleaseInfo.h"

#include <QWidget>

// The about card's release card, in place of the version row once a newer release is known: the
// application's name and the release's version with a checking pill, a downloading pill or the
// upgrade button, and under a divider the release's headline and notes.
class AvailableUpdateCardView final : public QWidget
{
    Q_OBJECT

public:
    AvailableUpdateCardView(const AppReleaseInfo &release, bool isCheckingUpdate, bool isDownloading, QWidget *parent = nullptr);

    // The release's description trimmed, else the localised notes title.
    static QString headline(const AppReleaseInfo &release);
    // The notes trimmed at both ends, blank ones dropped.
    static QStringList cleanedNotes(const AppReleaseInfo &release);
    // The display name, else the name of the program, else "App".
    static QString applicationDisplayName();

Q_SIGNALS:
    void upgradeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *statusElement(bool isCheckingUpdate, bool isDownloading);
};
