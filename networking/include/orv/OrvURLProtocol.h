#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvHTTPResponse.h"
#include "orv/OrvURLRequest.h"

#include <QByteArray>

#include <exception>
#include <optional>

// A hook of the HTTP session that sees every attempt of every request: just before it leaves
// (after the request interceptors) and when it has ended. Installed through the session
// configuration; those of the network configuration come first. Called on the manager's thread.
class ORV_EXPORT OrvURLProtocol
{
public:
    virtual ~OrvURLProtocol();

    // May change the request, for instance to add a header.
    virtual void willSend(OrvURLRequest &request);
    virtual void didComplete(const OrvURLRequest &request, const std::optional<OrvHTTPResponse> &response, const QByteArray &body,
                             const std::exception_ptr &failure);
};
