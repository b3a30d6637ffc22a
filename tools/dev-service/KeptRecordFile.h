#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

namespace devservice {

// A JSON record that the dev service keeps across restarts, as the real service keeps its data:
// a file in the service's folder, written whole or not at all, readable by its owner alone (0600,
// in folders it makes 0700). A file that cannot be read is set aside under a name of its own (and
// logged), never overwritten, and the service goes on without what it held.
class KeptRecordFile
{
public:
    // The file `name` (which may lead through folders of its own, "users/x.json") in `folder`;
    // `contents` says what it holds, for the log ("accounts").
    KeptRecordFile(const QString &folder, const QString &name, const QString &contents);

    QString path() const { return m_path; }

    // Hands the record kept to `use`, which says whether it could read it; a file that cannot be
    // parsed, or whose record is refused, is set aside. Nothing happens when there is no file.
    void load(const std::function<bool(const QJsonObject &)> &use);
    // Replaces the file with the record; false when it could not (or a damaged file could not be
    // set aside and stays where it is).
    bool save(const QJsonObject &record);
    // Deletes the file, as when there is nothing left to keep; false when it could not (a
    // damaged file that stays where it is stays).
    bool remove();

private:
    void setAside(const QString &reason);
    bool makeFolders() const;

    QString m_folder;
    QString m_path;
    QString m_contents;
    bool m_writable = true;
};

} // namespace devservice
