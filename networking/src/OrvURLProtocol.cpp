#include "orv/OrvURLProtocol.h"

OrvURLProtocol::~OrvURLProtocol() = default;

void OrvURLProtocol::willSend(OrvURLRequest &) {}

void OrvURLProtocol::didComplete(const OrvURLRequest &, const std::optional<OrvHTTPResponse> &, const QByteArray &,
                                 const std::exception_ptr &)
{
}
