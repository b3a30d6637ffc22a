#pragma once

#include "async/Error.h"

#include <QString>

#include <optional>

// The transport on which a recognition failed.
enum class ASRFailureSource {
    Http,
    Websocket,
};

// "http" or "websocket".
QString rawValue(ASRFailureSource source);

// Every failure of a recognition, over HTTP or over the WebSocket, as the dictation reads it.
// errorDescription() is the message the user sees, in the application language of the moment;
// the source never changes it.
class ASRError : public async::Error
{
public:
    enum class Kind {
        Backend,            // the service answered with a business error
        Transport,          // the request or connection failed, or its answer was unusable
        NotAuthenticated,   // no signed-in session
        PrivacyModeEnabled, // privacy mode forbids sending audio
        InvalidResponse,    // the service answered without a usable result
        Unauthorized,       // the service refused the credentials (HTTP 401 or 403)
        PermissionDenied,   // business code 650001: no recognition time left
    };

    // `code`: the decimal text of the business code.
    static ASRError backend(std::optional<QString> code, std::optional<QString> message, ASRFailureSource source);
    static ASRError transport(std::optional<QString> message, ASRFailureSource source);
    static ASRError notAuthenticated();
    static ASRError privacyModeEnabled();
    static ASRError invalidResponse();
    static ASRError unauthorized();
    static ASRError permissionDenied();

    Kind kind() const { return m_kind; }
    // The business code of Backend.
    const std::optional<QString> &backendCode() const { return m_backendCode; }
    // The message of Backend and Transport.
    const std::optional<QString> &message() const { return m_message; }
    // The transport of Backend and Transport; absent for the other kinds.
    const std::optional<ASRFailureSource> &source() const { return m_source; }

    // Backend: its trimmed message, else the code in "asr_voice_service_error_with_code" when the
    // code is not blank, else "asr_voice_service_error_try_later". Transport: its trimmed message,
    // else "asr_network_error_try_later". The other kinds: their fixed message.
    QString errorDescription() const;

    friend bool operator==(const ASRError &a, const ASRError &b)
    {
        return a.m_kind == b.m_kind && a.m_backendCode == b.m_backendCode && a.m_message == b.m_message
            && a.m_source == b.m_source;
    }

private:
    ASRError(Kind kind, std::optional<QString> backendCode, std::optional<QString> message,
             std::optional<ASRFailureSource> source);
    static QString describe(Kind kind, const std::optional<QString> &backendCode, const std::optional<QString> &message);

    Kind m_kind;
    std::optional<QString> m_backendCode;
    std::optional<QString> m_message;
    std::optional<ASRFailureSource> m_source;
};
