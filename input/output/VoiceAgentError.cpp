#include "input/output/VoiceAgentError.h"

#include "core/Localization.h"

QString VoiceAgentError::messageKey(Kind kind)
{
    switch (kind) {
    case Kind::SelectionUnavailable:
        return QStringLiteral("app_selection_no_usable_text_detected");
    case Kind::SelectionEmpty:
        return QStringLiteral("app_selection_text_empty");
    case Kind::InjectionFailed:
        return QStringLiteral("app_selection_replace_failed");
    case Kind::UndoWindowExpired:
        return QStringLiteral("app_selection_undo_window_expired");
    case Kind::RemotePolisherDisabled:
        return QStringLiteral("app_selection_cloud_polishing_disabled");
    case Kind::CredentialsExpired:
        return QStringLiteral("app_credentials_expired_refreshing_retry");
    case Kind::CommandNotApplied:
        return QStringLiteral("app_selection_command_not_applied");
    }
    Q_UNREACHABLE();
    return {};
}

VoiceAgentError::VoiceAgentError(Kind kind)
    : async::Error(QStringLiteral("VoiceAgentError"), int(kind), localizedString(messageKey(kind)))
    , m_kind(kind)
{
}

VoiceAgentError::~VoiceAgentError() = default;
