#include "speech/ASRError.h"

#include "core/Localization.h"

namespace {

// The trimmed text, or nothing when it is absent or blank.
std::optional<QString> nonBlank(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(std::move(trimmed));
}

QString fixedMessage(ASRError::Kind kind)
{
    switch (kind) {
    case ASRError::Kind::NotAuthenticated:
        return localizedString(QStringLiteral("app_sign_in_first_and_retry"));
    case ASRError::Kind::PrivacyModeEnabled:
        return localizedString(QStringLiteral("app_privacy_mode_enabled"));
    case ASRError::Kind::Unauthorized:
        return localizedString(QStringLiteral("app_credentials_refreshed_retry"));
    case ASRError::Kind::PermissionDenied:
        return localizedString(QStringLiteral("app_insufficient_available_duration"));
    case ASRError::Kind::Transport:
        return localizedString(QStringLiteral("asr_network_error_try_later"));
    case ASRError::Kind::Backend:
    case ASRError::Kind::InvalidResponse:
        break;
    }
    return localizedString(QStringLiteral("asr_voice_service_error_try_later"));
}

} // namespace

QString rawValue(ASRFailureSource source)
{
    return source == ASRFailureSource::Http ? QStringLiteral("http") : QStringLiteral("websocket");
}

ASRError::ASRError(Kind kind, std::optional<QString> backendCode, std::optional<QString> message,
                   std::optional<ASRFailureSource> source)
    : async::Error(QStringLiteral("ASRError"), int(kind), describe(kind, backendCode, message))
    , m_kind(kind)
    , m_backendCode(std::move(backendCode))
    , m_message(std::move(message))
    , m_source(source)
{
}

ASRError ASRError::backend(std::optional<QString> code, std::optional<QString> message, ASRFailureSource source)
{
    return {Kind::Backend, std::move(code), std::move(message), source};
}

ASRError ASRError::transport(std::optional<QString> message, ASRFailureSource source)
{
    return {Kind::Transport, std::nullopt, std::move(message), source};
}

ASRError ASRError::notAuthenticated()
{
    return {Kind::NotAuthenticated, std::nullopt, std::nullopt, std::nullopt};
}

ASRError ASRError::privacyModeEnabled()
{
    return {Kind::PrivacyModeEnabled, std::nullopt, std::nullopt, std::nullopt};
}

ASRError ASRError::invalidResponse()
{
    return {Kind::InvalidResponse, std::nullopt, std::nullopt, std::nullopt};
}

ASRError ASRError::unauthorized()
{
    return {Kind::Unauthorized, std::nullopt, std::nullopt, std::nullopt};
}

ASRError ASRError::permissionDenied()
{
    return {Kind::PermissionDenied, std::nullopt, std::nullopt, std::nullopt};
}

QString ASRError::errorDescription() const
{
    return describe(m_kind, m_backendCode, m_message);
}

QString ASRError::describe(Kind kind, const std::optional<QString> &backendCode, const std::optional<QString> &message)
{
    if (kind != Kind::Backend && kind != Kind::Transport)
        return fixedMessage(kind);
    if (std::optional<QString> trimmed = nonBlank(message))
        return *std::move(trimmed);
    if (kind == Kind::Backend && nonBlank(backendCode))
        return localizedFormat(QStringLiteral("asr_voice_service_error_with_code"), {*backendCode});
    return fixedMessage(kind);
}
