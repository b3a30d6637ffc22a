#pragma once

#include "update/TarballExtractor.h"

#include "core/RodaLogger.h"

#include <QString>

// Installs a verified release tarball into the user's own folder: each version in
// "<root>/<version>", the one in use named by the link "<root>/current". The tarball is unpacked
// in a private (0700) folder under the root, checked to hold the program, moved beside the other
// versions, and only then is "current" switched, atomically, by renaming a new link over it. The
// tree it named before stays: the program still runs from it until it restarts, and the next
// start removes it (removeOldTrees). Any failure before the switch leaves "current" and every
// installed tree as they were and removes what it unpacked.
//
// install() may run on any thread (one install at a time); the rest is for the main thread.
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
    // ".."). `progress` follows the unpacking and may stop it. Throws AppUpdateInstallError.
    QString install(const QString &tarballPath, const QString &version, const TarballExtractor::Progress &progress = {}) const;

    // For a program running from a tree of this root: removes every other tree except the one
    // "current" names, and what an interrupted install left. A program running from anywhere
    // else leaves the root alone.
    void removeOldTrees(const QString &runningProgram) const;
    // What starts this program across updates: the program under "current" for one running from
    // a tree of this root, else the program itself.
    QString launchPath(const QString &runningProgram) const;

private:
    // The tree of this root that holds `program`, by name; empty for a program elsewhere.
    QString treeOf(const QString &program) const;
    // The folder name for the version: the version itself, or with a suffix when a tree of that
    // name is already there (it may be the one running).
    QString freeTreeName(const QString &version) const;
    void switchCurrent(const QString &treeName) const;
    void removeTree(const QString &treeName) const;

    QString m_root;
    RodaLogger m_logger{QStringLiteral("update.installer")};
};
