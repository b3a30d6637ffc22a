#pragma once

#include "speech/ASRStreamingContextPayload.h"

// The context of one streaming session as its collections complete: every update's present fields
// replace the stored ones, absent fields remove nothing. One per opened session, shared by the
// collections that fill it; main thread only.
class DictationStreamingContextAccumulator
{
public:
    void merge(const ASRStreamingContextPayload &update) { m_payload = m_payload.merging(update); }
    const ASRStreamingContextPayload &payload() const { return m_payload; }

private:
    ASRStreamingContextPayload m_payload;
};
