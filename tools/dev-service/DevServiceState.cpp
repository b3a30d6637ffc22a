#include "tools/dev-service/DevServiceState.h"

#include <QUuid>

namespace devservice {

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
