#pragma once

#include "async/Error.h"

#include <QString>

// Why a spoken command on selected text did not replace the selection. Each kind carries the
// message the dictation shows for it.
class VoiceAgentError : public async::Error
{
public:
    enum class Kind {
        // No selection could be read.
        SelectionUnavailable,
        // The selection, or the text to put in its place, is empty after trimming.
        SelectionEmpty,
        // The text could not be delivered into the application.
        InjectionFailed,
        // Raised by nothing on this side; kept so that every kind of the service has a message.
        UndoWindowExpired,
        RemotePolisherDisabled,
        // The service refused the sign-in (not signed in, unauthorised, or no permission).
        CredentialsExpired,
        // The instruction could not be applied: the text came back as selected.
        CommandNotApplied,
    };

    explicit VoiceAgentError(Kind kind);
    ~VoiceAgentError() override;

    Kind kind() const { return m_kind; }
    // The localisation key of the kind's message.
    static QString messageKey(Kind kind);

private:
    Kind m_kind;
};
