#include "dictation/StreamingPreview.h"

#include "dictation/RodaCoordinator.h"

StreamingPreview::StreamingPreview(RodaCoordinator &coordinator)
    : m_coordinator(coordinator)
{
}

void StreamingPreview::startStreamingPreview(const QString & /*sessionID*/, const QString & /*requestID*/) {}

void StreamingPreview::stopStreamingPreview(bool /*sendEnd*/, const QString & /*reason*/) {}

void StreamingPreview::abortStreamingPreview(const QString & /*reason*/) {}

void StreamingPreview::forwardPCMChunk(const QByteArray & /*chunk*/) {}
