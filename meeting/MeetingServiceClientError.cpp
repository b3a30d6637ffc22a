#include "meeting/MeetingServiceClientError.h"

MeetingServiceClientError::MeetingServiceClientError(const QString &description)
    : async::Error(errorDomain, errorCode, description)
{
}

MeetingServiceClientError::~MeetingServiceClientError() = default;
