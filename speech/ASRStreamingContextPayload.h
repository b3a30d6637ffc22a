#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The system information that accompanies a dictation's context; every field optional.
struct ASRStreamingContextSystemInfo
{
    std::optional<QString> osVersion;
    std::optional<QString> osVersionString;
    std::optional<QString> deviceModel;
    std::optional<QString> machine;
    std::optional<QString> localeIdentifier;
    std::optional<QString> appVersion;
    std::optional<QString> appBuild;

    bool hasAnyField() const;
    // Present fields only, under their snake-case keys; an empty block gives {}.
    QJsonObject toJson() const;
    // Missing keys and nulls leave a field absent; any other non-string value throws
    // OrvJSONCodingError.
    static ASRStreamingContextSystemInfo fromJson(const QJsonObject &object);

    friend bool operator==(const ASRStreamingContextSystemInfo &, const ASRStreamingContextSystemInfo &) = default;
};

// The application context of a dictation, gathered piece by piece while the user speaks. The
// streaming session sends each field to the server once: it merges every update into what is
// pending and sends only the fields the server has never received.
struct ASRStreamingContextPayload
{
    std::optional<QString> appName;
    std::optional<QString> appBundleID;
    std::optional<QString> windowTitle;
    std::optional<QString> selectedText;
    std::optional<QString> cursorBeforeText;
    std::optional<QString> cursorAfterText;
    std::optional<QString> clipboardText;
    std::optional<QString> screenText;
    std::optional<ASRStreamingContextSystemInfo> systemInfo;

    // Each field from `other` when it has one, else from this; the system block is taken whole.
    [[nodiscard]] ASRStreamingContextPayload merging(const ASRStreamingContextPayload &other) const;
    // The fields of this that `uploaded` lacks, whatever their values; the system block whole.
    [[nodiscard]] ASRStreamingContextPayload delta(const ASRStreamingContextPayload &uploaded) const;
    // No text field present and no system field present.
    bool isEmpty() const;
    // The length of every field, never its text: "app_name=3 app_bundle_id=0 ... system_info=1".
    QString logSummary() const;

    // Present fields only, under their snake-case keys.
    QJsonObject toJson() const;
    // Missing keys and nulls leave a field absent; any other non-string value (non-object for
    // "system_info") throws OrvJSONCodingError.
    static ASRStreamingContextPayload fromJson(const QJsonObject &object);

    friend bool operator==(const ASRStreamingContextPayload &, const ASRStreamingContextPayload &) = default;
};
