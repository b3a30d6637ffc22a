#pragma once

#include <QMetaType>
#include <QString>

// What the recording capsule is doing. Two error statuses are equal when their messages are.
struct RecordingStatus
{
    enum class Kind {
        idle,
        listening,
        transcribing,
        polishing,
        taskProcessing,
        error
    };

    Kind kind = Kind::idle;
    QString message; // the error's message; empty for the other kinds

    static RecordingStatus idle() { return {}; }
    static RecordingStatus listening() { return {Kind::listening, {}}; }
    static RecordingStatus transcribing() { return {Kind::transcribing, {}}; }
    static RecordingStatus polishing() { return {Kind::polishing, {}}; }
    static RecordingStatus taskProcessing() { return {Kind::taskProcessing, {}}; }
    static RecordingStatus error(QString message) { return {Kind::error, std::move(message)}; }

    bool isError() const { return kind == Kind::error; }
    friend bool operator==(const RecordingStatus &, const RecordingStatus &) = default;
};
Q_DECLARE_METATYPE(RecordingStatus)
