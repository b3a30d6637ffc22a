#pragma once

#include "platform/KeyboardInputSources.h"

#include <QList>

// The session's input sources as a test sets them; selections are recorded and take effect when
// `selectStatus` is success.
class FakeKeyboardInputSources final : public KeyboardInputSources
{
public:
    std::optional<KeyboardInputSource> currentSource() override { return current; }
    qint32 select(const KeyboardInputSource &source) override
    {
        selections.append(source);
        if (selectStatus == successStatus)
            current = source;
        return selectStatus;
    }

    std::optional<KeyboardInputSource> current;
    qint32 selectStatus = successStatus;
    QList<KeyboardInputSource> selections;
};
