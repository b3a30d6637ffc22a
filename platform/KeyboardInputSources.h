#pragma once

#include <QString>

#include <optional>

// One keyboard input source (a layout) of the session.
struct KeyboardInputSource
{
    // The backend's handle of the source.
    qint32 index = 0;
    // Its identifier text; absent when the source has none that can be read.
    std::optional<QString> identifier;

    friend bool operator==(const KeyboardInputSource &, const KeyboardInputSource &) = default;
};

// The session's keyboard input sources: the one in use, and switching back to one. Main thread.
class KeyboardInputSources
{
public:
    static constexpr qint32 successStatus = 0;

    virtual ~KeyboardInputSources() = default;

    // Absent when the current source cannot be read.
    virtual std::optional<KeyboardInputSource> currentSource() = 0;
    // successStatus, or a non-zero status when the source could not be selected.
    virtual qint32 select(const KeyboardInputSource &source) = 0;
};
