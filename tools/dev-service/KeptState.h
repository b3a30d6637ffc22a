#pragma once

#include "tools/dev-service/KeptRecordFile.h"

#include <QJsonObject>
#include <QString>

#include <map>
#include <optional>

namespace devservice {

class DevServiceState;

// What the dev service keeps in its folder across restarts, as the real service keeps it:
// "accounts.json" with the accounts, their tokens and the counters of the ids handed out, and
// beside it "users/<account id>.json" with each account's hot words, personas and history. A file
// is written when what it holds has changed, the accounts first, so that an id in an account's
// file is never handed out again; an account's file goes when the account goes or has nothing
// left. Used on the service's thread only.
class KeptState
{
public:
    // Reads what the folder keeps into `state`, which outlives this.
    KeptState(const QString &folder, DevServiceState &state);

    // Writes what changed since the last call.
    void save();

private:
    struct AccountFile
    {
        KeptRecordFile file;
        std::optional<QJsonObject> kept; // what the file holds; nothing when there is no file
    };

    AccountFile &accountFile(const QString &userID);
    bool saveAccounts();
    static void keep(AccountFile &file, const std::optional<QJsonObject> &books);

    DevServiceState &m_state;
    QString m_folder;
    KeptRecordFile m_accountsFile;
    QJsonObject m_keptAccounts; // what the file holds
    std::map<QString, AccountFile> m_accountFiles;
};

} // namespace devservice
