#pragma once

#include "platform/RunningApplication.h"

#include <QString>

#include <optional>

// The application a dictation is aimed at, as the recognition context names it.
struct DictationContextApplicationInfo
{
    // Its display name trimmed, or "Unknown".
    QString name;
    std::optional<QString> bundleIdentifier;
    qint32 processIdentifier = 0;

    // Absent without an application.
    static std::optional<DictationContextApplicationInfo> of(const std::optional<RunningApplication> &application);
    // How log lines name an application: "nil", or "name=<name> bundleID=<identifier or nil> pid=<pid>".
    static QString describe(const std::optional<RunningApplication> &application);

    friend bool operator==(const DictationContextApplicationInfo &, const DictationContextApplicationInfo &) = default;
};
