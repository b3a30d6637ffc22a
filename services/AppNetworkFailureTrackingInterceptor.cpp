#include "services/AppNetworkFailureTrackingInterceptor.h"

#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"

#include "orv/OrvDomainManager.h"
#include "orv/OrvHTTPClientError.h"
#include "orv/OrvHTTPHeaders.h"
#include "orv/OrvNetworkError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <cmath>

namespace {

// A status the library refused is already told by the status itself; every other failure of the
// HTTP client (no connection, time-out, cancellation, an unusable body) is a transport error.
std::exception_ptr transportError(const std::exception_ptr &error)
{
    if (!error)
        return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const OrvHTTPClientError &failure) {
        if (failure.kind() == OrvHTTPClientError::Kind::UnacceptableStatusCode)
            return nullptr;
    } catch (...) {
    }
    return error;
}

// Every URL in the text without its query and fragment, which may carry credentials.
QString withoutQueries(const QString &text)
{
    static const QRegularExpression queried(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^\\s?#]*)[?#][^\\s]*"));
    QString result = text;
    return result.replace(queried, QStringLiteral("\\1"));
}

// The request's URL as text, without query, fragment or user name and password.
QString withoutCredentials(const QString &urlText)
{
    const QUrl url(urlText);
    if (url.isValid())
        return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    return urlText.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
}

bool isCredentialHeader(const QString &name)
{
    static const QStringList markers = {
        QStringLiteral("auth"),     QStringLiteral("cookie"),     QStringLiteral("token"),
        QStringLiteral("secret"),   QStringLiteral("sign"),       QStringLiteral("session"),
        QStringLiteral("password"), QStringLiteral("credential"), QStringLiteral("key"),
    };
    const QString lower = name.toLower();
    for (const QString &marker : markers) {
        if (lower.contains(marker))
            return true;
    }
    return false;
}

std::optional<qint64> codeOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        if (value.toVariant().typeId() == QMetaType::LongLong)
            return value.toInteger();
        const double number = std::trunc(value.toDouble());
        if (number >= -9223372036854775808.0 && number < 9223372036854775808.0)
            return qint64(number);
        return std::nullopt;
    }
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!value.isString() || !decimal.match(value.toString()).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok, 10);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

AppNetworkFailureTrackingInterceptor::AppNetworkFailureTrackingInterceptor(
    std::shared_ptr<UsageAnalyticsService> analyticsService, qsizetype maxHeaderLength)
    : m_analyticsService(std::move(analyticsService))
    , m_maxHeaderLength(maxHeaderLength)
{
}

QCoro::Task<OrvInterceptResult> AppNetworkFailureTrackingInterceptor::intercept(std::optional<QByteArray> data,
                                                                                std::optional<OrvHTTPResponse> response,
                                                                                std::exception_ptr error,
                                                                                std::shared_ptr<const OrvNetworkRequest> request)
{
    const std::optional<qint64> status = response ? std::optional(response->statusCode) : std::nullopt;
    const BodyFacts facts = parseFailureBody(data);
    const std::exception_ptr transport = transportError(error);
    const bool failed = transport || (status && *status > 399) || (facts.code && *facts.code != 0);
    if (failed && m_analyticsService)
        m_analyticsService->track(UsageAnalyticsEvent::apmTracking(parameters(*request, status, transport, facts)));
    co_return OrvInterceptResult::proceed();
}

QMap<QString, QString> AppNetworkFailureTrackingInterceptor::parameters(const OrvNetworkRequest &request,
                                                                        const std::optional<qint64> &status,
                                                                        const std::exception_ptr &transportError,
                                                                        const BodyFacts &facts) const
{
    const QString url = requestURLString(request);
    const QUrl parsed(url);
    QMap<QString, QString> params{
        {QStringLiteral("sub_event"), QStringLiteral("network_request_failure")},
        {QStringLiteral("url"), url},
        {QStringLiteral("path"), parsed.isValid() ? parsed.path() : withoutCredentials(request.path())},
        {QStringLiteral("method"), QString::fromLatin1(request.method().rawValue())},
        {QStringLiteral("status_code"), status ? QString::number(*status) : QStringLiteral("nil")},
        {QStringLiteral("error"),
         transportError ? withoutQueries(OrvNetworkError::describe(transportError))
                        : QStringLiteral("HTTP ") + QString::number(status.value_or(0))},
        {QStringLiteral("env"), OrvDomainManager::shared().currentEnvironment().description()},
        {QStringLiteral("trace"), facts.trace.value_or(QString())},
    };
    if (facts.code)
        params.insert(QStringLiteral("code"), QString::number(*facts.code));
    if (facts.message && !facts.message->isEmpty()) {
        params.insert(QStringLiteral("msg"), *facts.message);
        params.insert(QStringLiteral("sub_event"), QStringLiteral("network_request_business_failure"));
    }
    const std::optional<OrvHTTPHeaders> headers = request.headers();
    if (const std::optional<QString> requestID = headers ? headers->value(u"X-Request-Id") : std::nullopt;
        requestID && !requestID->isEmpty())
        params.insert(QStringLiteral("request_id"), *requestID);
    if (const QString summary = headerSummary(headers); !summary.isEmpty())
        params.insert(QStringLiteral("headers"), summary);
    return params;
}

AppNetworkFailureTrackingInterceptor::BodyFacts AppNetworkFailureTrackingInterceptor::parseFailureBody(
    const std::optional<QByteArray> &body)
{
    if (!body || body->isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*body);
    if (!document.isObject())
        return {};
    const QJsonObject object = document.object();
    BodyFacts facts;
    facts.code = codeOf(object.value(QStringLiteral("code")));
    if (const QJsonValue trace = object.value(QStringLiteral("trace")); trace.isString())
        facts.trace = trace.toString();
    for (const QString &key : {QStringLiteral("message"), QStringLiteral("msg")}) {
        if (const QJsonValue message = object.value(key); message.isString()) {
            facts.message = message.toString().trimmed();
            break;
        }
    }
    return facts;
}

QString AppNetworkFailureTrackingInterceptor::requestURLString(const OrvNetworkRequest &request)
{
    const OrvDomainKey key = request.domainKey();
    std::optional<QString> base;
    if (!key.rawValue().isEmpty())
        base = OrvDomainManager::shared().getMultipleDomains({key}).value(key);
    return withoutCredentials(base.value_or(QString()) + request.path());
}

QString AppNetworkFailureTrackingInterceptor::headerSummary(const std::optional<OrvHTTPHeaders> &headers) const
{
    if (!headers || headers->isEmpty())
        return {};
    QStringList lines;
    for (const auto &[name, value] : *headers)
        lines.append(name + QStringLiteral(": ") + (isCredentialHeader(name) ? QStringLiteral("<redacted>") : value));
    lines.sort();
    const QString summary = lines.join(QLatin1Char('\n'));
    if (summary.size() <= m_maxHeaderLength)
        return summary;
    return summary.left(m_maxHeaderLength) + QStringLiteral("…(truncated)");
}
