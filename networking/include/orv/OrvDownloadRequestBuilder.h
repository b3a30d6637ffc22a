#pragma once

#include "orv/OrvDownloadRequestImpl.h"
#include "orv/OrvExport.h"

#include <QHash>

#include <memory>

// Assembles an OrvDownloadRequestImpl; every setter returns the builder for chaining. Parameters
// are always written as a URL-encoded form. Not synchronised.
class ORV_EXPORT OrvDownloadRequestBuilder
{
public:
    OrvDownloadRequestBuilder();
    ~OrvDownloadRequestBuilder();
    OrvDownloadRequestBuilder(OrvDownloadRequestBuilder &&) noexcept;
    OrvDownloadRequestBuilder &operator=(OrvDownloadRequestBuilder &&) noexcept;

    // A GET to document "images/" + name with a 300 s time-out.
    static OrvDownloadRequestBuilder imageDownload(const OrvDomainKey &domainKey, const QString &path, const QString &fileName);
    // A GET to document name with a 1800 s time-out and up to 5 retries (back-off base 3, at most 60 s).
    static OrvDownloadRequestBuilder largeFileDownload(const OrvDomainKey &domainKey, const QString &path,
                                                       const QString &fileName);

    OrvDownloadRequestBuilder &setDomainKey(const OrvDomainKey &domainKey);
    OrvDownloadRequestBuilder &setPath(const QString &path);
    OrvDownloadRequestBuilder &setMethod(const OrvHTTPMethod &method);
    OrvDownloadRequestBuilder &setHeaders(const QHash<QString, QString> &headers);
    OrvDownloadRequestBuilder &setRequestParameters(const OrvJSONValue &parameters);
    OrvDownloadRequestBuilder &setDestination(const OrvDownloadDestination &destination);
    OrvDownloadRequestBuilder &setDocumentDestination(const QString &fileName);
    OrvDownloadRequestBuilder &setCachesDestination(const QString &fileName);
    OrvDownloadRequestBuilder &setCustomDestination(const QUrl &fileURL);
    OrvDownloadRequestBuilder &setTimeoutInterval(double seconds);
    OrvDownloadRequestBuilder &setRequiresCommonHeaders(bool requiresCommonHeaders);
    OrvDownloadRequestBuilder &setRetryConfiguration(const OrvRetryConfiguration &configuration);
    OrvDownloadRequestBuilder &setJSONDecoder(std::shared_ptr<OrvJSONDecoder> decoder);
    OrvDownloadRequestBuilder &setJSONEncoder(std::shared_ptr<OrvJSONEncoder> encoder);

    OrvDownloadRequestImpl build() const;

private:
    struct ORV_NO_EXPORT Private;
    std::unique_ptr<Private> d;
};
