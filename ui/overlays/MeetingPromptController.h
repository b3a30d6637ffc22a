#pragma once

#include "core/RodaLogger.h"

// Would show the prompt offered when a meeting is detected. Meeting transcription is switched
// off, so it only holds its logger; the program keeps one for its whole run.
class MeetingPromptController
{
public:
    MeetingPromptController();

    const RodaLogger &logger() const { return m_logger; }

private:
    RodaLogger m_logger;
};
