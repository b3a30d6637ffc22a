#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

namespace devservice {

// The file in which the dev service keeps its accounts and tokens across restarts, as the real
// service keeps them: "accounts.json" in a folder of its own, written whole or not at all. A file
// that cannot be read is set aside under a name of its own (and logged), never overwritten, and
// the service starts without accounts.
class AccountsFile
{
public:
    explicit AccountsFile(const QString &folder);

    QString path() const { return m_path; }

    // Hands the record kept to `use`, which says whether it could read it; a file that cannot be
    // parsed, or whose record is refused, is set aside. Nothing happens when there is no file.
    void load(const std::function<bool(const QJsonObject &)> &use);
    // Replaces the file with the record; false when it could not (or a damaged file could not be
    // set aside and stays where it is).
    bool save(const QJsonObject &record);

private:
    void setAside(const QString &reason);

    QString m_path;
    bool m_writable = true;
};

} // namespace devservice
