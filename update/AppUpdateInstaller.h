#pragma once

#include "core/RodaLogger.h"

#include <QString>

// Installs a verified release tarball into the user's own folder: each version in
// "<root>/<version>", the one in use named by the link "<root>/current". The tarball is unpacked
// in a private (0700) folder under the root, checked to hold the program, moved beside the other
// versions, and only then is "current" switched, atomically, by renaming a new link over it; the
// tree it named before is removed after the switch. Any failure before the switch leaves
// "current" and every installed tree as they were and removes what it unpacked.
class AppUpdateInstaller
{
public:
    static inline const QString currentLinkName = QStringLiteral("current");
    // The program inside an installed tree.
    static inline const QString programPath = QStringLiteral("bin/vendral");

    explicit AppUpdateInstaller(QString installRoot);

    // "~/.local/opt/vendral".
    static QString defaultInstallRoot();

    const QString &installRoot() const { return m_root; }
    // The program that "current" leads to.
    QString currentProgram() const;

    // Installs the tarball as `version` and switches "current" to it; returns the new tree's
    // path. The version names a folder, so only letters, digits and ".+_-" are accepted (and no
    // ".."). Throws AppUpdateInstallError.
    QString install(const QString &tarballPath, const QString &version) const;

private:
    // The folder name for the version: the version itself, or with a suffix when a tree of that
    // name is already there (it may be the one running).
    QString freeTreeName(const QString &version) const;
    void switchCurrent(const QString &treeName) const;
    void removeTree(const QString &treeName) const;

    QString m_root;
    RodaLogger m_logger{QStringLiteral("update.installer")};
};
