#include "tools/dev-service/DevServiceState.h"

#include "tools/dev-service/KeptJson.h"

#include <QJsonArray>
#include <QUuid>

namespace devservice {

namespace {

// The formats of the accounts record and of an account's books; a record of another version is
// not read.
constexpr int accountsVersion = 1;
constexpr int accountBooksVersion = 1;

template<typename Token>
QJsonObject tokensToJson(const QHash<QString, Token> &tokens)
{
    QJsonObject record;
    for (auto each = tokens.cbegin(); each != tokens.cend(); ++each)
        record.insert(each.key(),
                      QJsonObject{{QStringLiteral("user_id"), each->userID}, {QStringLiteral("expired"), each->expired}});
    return record;
}

template<typename Token>
std::optional<QHash<QString, Token>> tokensFromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject record = value.toObject();
    QHash<QString, Token> tokens;
    for (auto each = record.constBegin(); each != record.constEnd(); ++each) {
        const QJsonObject token = each.value().toObject();
        if (!token.value(QStringLiteral("user_id")).isString() || !token.value(QStringLiteral("expired")).isBool())
            return std::nullopt;
        tokens.insert(each.key(),
                      Token{token.value(QStringLiteral("user_id")).toString(), token.value(QStringLiteral("expired")).toBool()});
    }
    return tokens;
}

} // namespace

QString DevServiceState::newToken(const char *kind)
{
    return QString::fromLatin1(kind) + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128);
}

DevServiceState::TokenStatus DevServiceState::status(const QHash<QString, Token> &tokens, const QString &token, QString *userID)
{
    const auto found = tokens.constFind(token);
    if (found == tokens.cend())
        return TokenStatus::Unknown;
    if (userID)
        *userID = found->userID;
    return found->expired ? TokenStatus::Expired : TokenStatus::Valid;
}

DevServiceState::Tokens DevServiceState::signIn(const QString &userID)
{
    Tokens tokens{newToken("access"), newToken("refresh")};
    m_accessTokens.insert(tokens.accessToken, Token{userID});
    m_refreshTokens.insert(tokens.refreshToken, Token{userID});
    return tokens;
}

DevServiceState::TokenStatus DevServiceState::accessTokenStatus(const QString &accessToken, QString *userID) const
{
    return status(m_accessTokens, accessToken, userID);
}

bool DevServiceState::isValidBearer(const QString &authorization, QString *userID) const
{
    const QString prefix = QStringLiteral("Bearer ");
    return authorization.startsWith(prefix) && accessTokenStatus(authorization.mid(prefix.size()), userID) == TokenStatus::Valid;
}

DevServiceState::TokenStatus DevServiceState::refreshTokenStatus(const QString &refreshToken) const
{
    return status(m_refreshTokens, refreshToken, nullptr);
}

void DevServiceState::expireAccessToken(const QString &accessToken)
{
    if (const auto found = m_accessTokens.find(accessToken); found != m_accessTokens.end())
        found->expired = true;
}

void DevServiceState::expireRefreshToken(const QString &refreshToken)
{
    if (const auto found = m_refreshTokens.find(refreshToken); found != m_refreshTokens.end())
        found->expired = true;
}

DevServiceState::Tokens DevServiceState::rotateTokens(const QString &refreshToken)
{
    const QString userID = m_refreshTokens.value(refreshToken).userID;
    expireRefreshToken(refreshToken);
    return signIn(userID);
}

void DevServiceState::revokeUser(const QString &userID)
{
    for (QHash<QString, Token> *tokens : {&m_accessTokens, &m_refreshTokens}) {
        for (Token &token : *tokens) {
            if (token.userID == userID)
                token.expired = true;
        }
    }
}

QJsonObject DevServiceState::accountsToJson() const
{
    return {{QStringLiteral("version"), accountsVersion},
            {QStringLiteral("directory"), m_users.toJson()},
            {QStringLiteral("access_tokens"), tokensToJson(m_accessTokens)},
            {QStringLiteral("refresh_tokens"), tokensToJson(m_refreshTokens)},
            {QStringLiteral("next_hotword_id"), m_hotwords.nextID()},
            {QStringLiteral("next_persona_id"), m_personas.nextID()}};
}

bool DevServiceState::accountsFromJson(const QJsonObject &record)
{
    if (record.value(QStringLiteral("version")).toInt() != accountsVersion)
        return false;
    const auto accessTokens = tokensFromJson<Token>(record.value(QStringLiteral("access_tokens")));
    const auto refreshTokens = tokensFromJson<Token>(record.value(QStringLiteral("refresh_tokens")));
    // A record kept before the accounts' books were has none: their ids start afresh.
    const auto nextID = [&record](const char *key, qint64 fresh) {
        return record.contains(QLatin1String(key)) ? kept::integer(record, key) : std::optional(fresh);
    };
    const std::optional<qint64> nextHotwordID = nextID("next_hotword_id", m_hotwords.nextID());
    const std::optional<qint64> nextPersonaID = nextID("next_persona_id", m_personas.nextID());
    if (!accessTokens || !refreshTokens || !nextHotwordID || !nextPersonaID
        || !m_users.fromJson(record.value(QStringLiteral("directory")).toObject()))
        return false;
    m_accessTokens = *accessTokens;
    m_refreshTokens = *refreshTokens;
    m_hotwords.setNextID(*nextHotwordID);
    m_personas.setNextID(*nextPersonaID);
    return true;
}

std::optional<QJsonObject> DevServiceState::accountBooksToJson(const QString &userID) const
{
    if (m_hotwords.words(userID).isEmpty() && m_personas.customPersonas(userID).isEmpty()
        && m_personas.hiddenBuiltinKeys(userID).isEmpty() && m_history.records(userID).isEmpty())
        return std::nullopt;
    return QJsonObject{{QStringLiteral("version"), accountBooksVersion},
                       {QStringLiteral("user_id"), userID},
                       {QStringLiteral("hotwords"), m_hotwords.keptJson(userID)},
                       {QStringLiteral("personas"), m_personas.keptJson(userID)},
                       {QStringLiteral("history"), m_history.keptJson(userID)}};
}

bool DevServiceState::accountBooksFromJson(const QString &userID, const QJsonObject &record)
{
    if (record.value(QStringLiteral("version")).toInt() != accountBooksVersion
        || record.value(QStringLiteral("user_id")).toString() != userID)
        return false;
    std::optional<QList<DevHotword>> hotwords = HotwordBook::fromKeptJson(record.value(QStringLiteral("hotwords")));
    std::optional<PersonaBook::UserPersonas> personas = PersonaBook::fromKeptJson(record.value(QStringLiteral("personas")));
    std::optional<QList<DevHistoryRecord>> history = HistoryBook::fromKeptJson(record.value(QStringLiteral("history")));
    if (!hotwords || !personas || !history)
        return false;
    m_hotwords.restore(userID, std::move(*hotwords));
    m_personas.restore(userID, std::move(*personas));
    m_history.restore(userID, std::move(*history));
    return true;
}

void DevServiceState::forgetUser(const QString &userID)
{
    for (QHash<QString, Token> *tokens : {&m_accessTokens, &m_refreshTokens})
        tokens->removeIf([&userID](const QHash<QString, Token>::iterator &token) { return token->userID == userID; });
}

QString DevServiceState::addUploadSlot(UploadSlot slot)
{
    const QString slotID = QUuid::createUuid().toString(QUuid::Id128);
    m_uploadSlots.insert(slotID, std::move(slot));
    return slotID;
}

std::optional<DevServiceState::UploadSlot> DevServiceState::uploadSlot(const QString &slotID) const
{
    const auto found = m_uploadSlots.constFind(slotID);
    return found == m_uploadSlots.cend() ? std::nullopt : std::optional(*found);
}

void DevServiceState::storeObject(const QString &objectPath, StoredObject object)
{
    m_objects.insert(objectPath, std::move(object));
}

std::optional<DevServiceState::StoredObject> DevServiceState::object(const QString &objectPath) const
{
    const auto found = m_objects.constFind(objectPath);
    return found == m_objects.cend() ? std::nullopt : std::optional(*found);
}

} // namespace devservice
