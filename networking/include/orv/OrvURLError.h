#pragma once

#include "orv/OrvExport.h"

#include "async/Error.h"

// A failure of the transport itself (no usable HTTP exchange): the connection could not be made
// or was lost, the host was not found, the time-out ran out, a download found no room on disk.
// The codes are fixed numbers so that they can be logged and compared across versions.
class ORV_EXPORT OrvURLError : public async::Error
{
public:
    enum class Code {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        DNSLookupFailed = -1006,
        HTTPTooManyRedirects = -1007,
        NotConnectedToInternet = -1009,
        SecureConnectionFailed = -1200,
        CannotWriteToFile = -3003,
    };

    OrvURLError(Code code, const QString &description);

    Code urlErrorCode() const { return Code(code()); }
};
