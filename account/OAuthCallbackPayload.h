#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// An OAuth provider's redirect, taken apart: the authorisation code, the state echoed back, and
// the provider's error code and text. A parameter present without a value (or with an empty one)
// is an empty text, not an absent one.
struct OAuthCallbackPayload
{
    std::optional<QString> code;
    std::optional<QString> state;
    std::optional<QString> error;
    std::optional<QString> errorDescription;

    // Reads the query when it has at least one item, else the fragment ("#state=...&code=...",
    // whose values are percent-decoded once more, where that succeeds). When a name occurs twice
    // the later value wins. An invalid URL gives a payload with every field absent. Never fails.
    static OAuthCallbackPayload fromUrl(const QUrl &url);

    bool operator==(const OAuthCallbackPayload &other) const = default;
};
