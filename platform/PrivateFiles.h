#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Files that hold a user's data are readable by their owner alone from the moment they exist:
// 0600 files in 0700 folders, whatever the umask.
namespace PrivateFiles {

// Makes the folder and each missing folder above it with mode 0700, and takes from the folder itself
// what others may do when it was there already. False when it is not there afterwards or stays open to others;
// a shared folder with the sticky bit (as /tmp) is left as it is. On failure `error`, when given, says
// why: the folder that could not be made or changed and the system's reason, a file in a folder's
// place, or a folder shared with other users.
bool makeFolder(const QString &path, QString *error = nullptr);
// Takes from every file directly inside the folder what others may do, and the execution: what an
// older run wrote more openly becomes 0600.
void tightenFiles(const QString &folder);
// Writes the file atomically with mode 0600, into its folder made private first; the content goes
// out only once the mode is set. The content is written and synced to a copy beside the file,
// "<name>.vendral-unfinished-XXXXXX" (six random letters or digits), which is then renamed over it.
// A symbolic link is followed and stays; a file its owner made read-only is not replaced. On
// failure `error` says why, its folder's failure as makeFolder words it.
bool write(const QString &path, const QByteArray &content, QString *error);
// Removes the copies that writes of the file left beside it when the program was killed between
// making the copy and renaming it over the file. Only that name is ours: a "<name>.backup" is the
// user's. Called at start, before the first write, when no write of the file can be under way.
void removeUnfinishedWrites(const QString &path);
// The name of the file whose write left `fileName` behind as its unfinished copy; nothing for any
// other name. For a clean-up of a folder whose files are not all known by name.
std::optional<QString> unfinishedWriteOf(const QString &fileName);

} // namespace PrivateFiles
