#include "orv/OrvUploadRequestBuilder.h"

struct OrvUploadRequestBuilder::Private
{
    OrvDomainKey domainKey{QString()};
    QString path;
    OrvHTTPMethod method = OrvHTTPMethod::post();
    std::optional<OrvHTTPHeaders> headers;
    QList<OrvUploadData> uploadData;
    std::optional<QMap<QString, QString>> formFields;
    std::optional<double> timeoutInterval;
    bool requiresCommonHeaders = true;
    std::optional<OrvRetryConfiguration> retryConfiguration;
    std::shared_ptr<OrvJSONDecoder> jsonDecoder;
    std::shared_ptr<OrvJSONEncoder> jsonEncoder;
};

OrvUploadRequestBuilder::OrvUploadRequestBuilder()
    : d(std::make_unique<Private>())
{
}

OrvUploadRequestBuilder::~OrvUploadRequestBuilder() = default;
OrvUploadRequestBuilder::OrvUploadRequestBuilder(OrvUploadRequestBuilder &&) noexcept = default;
OrvUploadRequestBuilder &OrvUploadRequestBuilder::operator=(OrvUploadRequestBuilder &&) noexcept = default;

OrvUploadRequestBuilder OrvUploadRequestBuilder::singleImage(const OrvDomainKey &domainKey, const QString &path,
                                                             const QByteArray &imageData, const QString &fileName)
{
    OrvUploadRequestBuilder builder;
    builder.setDomainKey(domainKey).setPath(path).setMethod(OrvHTTPMethod::post());
    builder.addDataUpload(imageData, fileName, QStringLiteral("image/jpeg"));
    return builder;
}

OrvUploadRequestBuilder OrvUploadRequestBuilder::multipleFiles(const OrvDomainKey &domainKey, const QString &path,
                                                               const QList<FileData> &files)
{
    OrvUploadRequestBuilder builder;
    builder.setDomainKey(domainKey).setPath(path).setMethod(OrvHTTPMethod::post());
    for (const FileData &file : files)
        builder.addDataUpload(file.data, file.fileName, file.mimeType);
    return builder;
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::setDomainKey(const OrvDomainKey &domainKey)
{
    d->domainKey = domainKey;
    return *this;
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::setPath(const QString &path)
{
    d->path = path;
    return *this;
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::setMethod(const OrvHTTPMethod &method)
{
    d->method = method;
    return *this;
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::setHeaders(const QHash<QString, QString> &headers)
{
    d->headers = OrvHTTPHeaders::fromDictionary(headers);
    return *this;
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::addDataUpload(const QByteArray &data, const QString &fileName,
                                                                const QString &mimeType)
{
    return addUploadData(OrvUploadData::data(data, fileName, mimeType));
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::addFileUpload(const QUrl &fileURL, const QString &fileName,
                                                                const QString &mimeType)
{
    return addUploadData(OrvUploadData::file(fileURL, fileName, mimeType));
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::addUploadData(const OrvUploadData &part)
{
    d->uploadData.append(part);
    return *this;
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::setFormFields(const QMap<QString, QString> &fields)
{
    d->formFields = fields;
    return *this;
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::addFormField(const QString &key, const QString &value)
{
    if (!d->formFields)
        d->formFields.emplace();
    d->formFields->insert(key, value);
    return *this;
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::setTimeoutInterval(double seconds)
{
    d->timeoutInterval = seconds;
    return *this;
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::setRequiresCommonHeaders(bool requiresCommonHeaders)
{
    d->requiresCommonHeaders = requiresCommonHeaders;
    return *this;
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::setRetryConfiguration(const OrvRetryConfiguration &configuration)
{
    d->retryConfiguration = configuration;
    return *this;
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::setJSONDecoder(std::shared_ptr<OrvJSONDecoder> decoder)
{
    d->jsonDecoder = std::move(decoder);
    return *this;
}

OrvUploadRequestBuilder &OrvUploadRequestBuilder::setJSONEncoder(std::shared_ptr<OrvJSONEncoder> encoder)
{
    d->jsonEncoder = std::move(encoder);
    return *this;
}

OrvUploadRequestImpl OrvUploadRequestBuilder::build() const
{
    return OrvUploadRequestImpl(d->domainKey, d->path, d->method, d->headers, d->uploadData, d->formFields, d->timeoutInterval,
                                d->requiresCommonHeaders, d->retryConfiguration, d->jsonDecoder, d->jsonEncoder);
}
