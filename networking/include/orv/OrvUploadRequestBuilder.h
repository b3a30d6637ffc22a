#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvUploadRequestImpl.h"

#include <QHash>

#include <memory>

// Assembles an OrvUploadRequestImpl (a POST unless set otherwise); every setter returns the
// builder for chaining. Parts keep the order in which they were added. Not synchronised.
class ORV_EXPORT OrvUploadRequestBuilder
{
public:
    struct FileData
    {
        QByteArray data;
        QString fileName;
        QString mimeType;
    };

    OrvUploadRequestBuilder();
    ~OrvUploadRequestBuilder();
    OrvUploadRequestBuilder(OrvUploadRequestBuilder &&) noexcept;
    OrvUploadRequestBuilder &operator=(OrvUploadRequestBuilder &&) noexcept;

    // One "image/jpeg" part.
    static OrvUploadRequestBuilder singleImage(const OrvDomainKey &domainKey, const QString &path, const QByteArray &imageData,
                                               const QString &fileName);
    static OrvUploadRequestBuilder multipleFiles(const OrvDomainKey &domainKey, const QString &path,
                                                 const QList<FileData> &files);

    OrvUploadRequestBuilder &setDomainKey(const OrvDomainKey &domainKey);
    OrvUploadRequestBuilder &setPath(const QString &path);
    OrvUploadRequestBuilder &setMethod(const OrvHTTPMethod &method);
    OrvUploadRequestBuilder &setHeaders(const QHash<QString, QString> &headers);
    OrvUploadRequestBuilder &addDataUpload(const QByteArray &data, const QString &fileName, const QString &mimeType);
    OrvUploadRequestBuilder &addFileUpload(const QUrl &fileURL, const QString &fileName, const QString &mimeType);
    OrvUploadRequestBuilder &addUploadData(const OrvUploadData &part);
    OrvUploadRequestBuilder &setFormFields(const QMap<QString, QString> &fields);
    OrvUploadRequestBuilder &addFormField(const QString &key, const QString &value);
    OrvUploadRequestBuilder &setTimeoutInterval(double seconds);
    OrvUploadRequestBuilder &setRequiresCommonHeaders(bool requiresCommonHeaders);
    OrvUploadRequestBuilder &setRetryConfiguration(const OrvRetryConfiguration &configuration);
    OrvUploadRequestBuilder &setJSONDecoder(std::shared_ptr<OrvJSONDecoder> decoder);
    OrvUploadRequestBuilder &setJSONEncoder(std::shared_ptr<OrvJSONEncoder> encoder);

    OrvUploadRequestImpl build() const;

private:
    struct ORV_NO_EXPORT Private;
    std::unique_ptr<Private> d;
};
