#include "tools/dev-service/KeptState.h"

#include "tools/dev-service/DevServiceState.h"

#include <QStringList>
#include <QUrl>

#include <iterator>

namespace devservice {

KeptState::KeptState(const QString &folder, DevServiceState &state)
    : m_state(state)
    , m_folder(folder)
    , m_accountsFile(folder, QStringLiteral("accounts.json"), QStringLiteral("accounts"))
{
    m_accountsFile.load([this](const QJsonObject &record) { return m_state.accountsFromJson(record); });
    m_keptAccounts = m_state.accountsToJson();
    for (const QString &userID : m_state.users().userIDs()) {
        AccountFile &file = accountFile(userID);
        file.file.load([this, &userID](const QJsonObject &record) { return m_state.accountBooksFromJson(userID, record); });
        file.kept = m_state.accountBooksToJson(userID);
    }
}

KeptState::AccountFile &KeptState::accountFile(const QString &userID)
{
    auto found = m_accountFiles.find(userID);
    if (found == m_accountFiles.end()) {
        // Escaped, so that any id names one file in the folder.
        const QString name = QStringLiteral("users/") + QString::fromLatin1(QUrl::toPercentEncoding(userID))
            + QStringLiteral(".json");
        found = m_accountFiles
                    .emplace(userID,
                             AccountFile{
                                 KeptRecordFile(m_folder, name, QStringLiteral("hot words, personas and history of ") + userID),
                                 std::nullopt})
                    .first;
    }
    return found->second;
}

void KeptState::save()
{
    if (!saveAccounts())
        return;
    const QStringList userIDs = m_state.users().userIDs();
    for (const QString &userID : userIDs)
        keep(accountFile(userID), m_state.accountBooksToJson(userID));
    // An account written off takes its file with it.
    for (auto entry = m_accountFiles.begin(); entry != m_accountFiles.end();) {
        const bool gone = !userIDs.contains(entry->first);
        if (gone)
            keep(entry->second, std::nullopt);
        entry = gone && !entry->second.kept ? m_accountFiles.erase(entry) : std::next(entry);
    }
}

bool KeptState::saveAccounts()
{
    const QJsonObject accounts = m_state.accountsToJson();
    if (accounts == m_keptAccounts)
        return true;
    if (!m_accountsFile.save(accounts))
        return false;
    m_keptAccounts = accounts;
    return true;
}

void KeptState::keep(AccountFile &file, const std::optional<QJsonObject> &books)
{
    if (books == file.kept)
        return;
    if (books ? file.file.save(*books) : file.file.remove())
        file.kept = books;
}

} // namespace devservice
