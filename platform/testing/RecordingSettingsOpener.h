#pragma once

#include "platform/SystemSettingsOpener.h"

#include <QList>

// Remembers which settings pages were asked for.
class RecordingSettingsOpener final : public SystemSettingsOpener
{
public:
    bool open(Pane pane) override
    {
        opened.append(pane);
        return true;
    }

    QList<Pane> opened;
};
