#include "orv/OrvNetworkError.h"

#include "orv/OrvHTTPClientError.h"
#include "orv/OrvURLError.h"

OrvNetworkError::OrvNetworkError(Kind kind, const QString &message)
    : async::Error(QStringLiteral("OrvNetwork.OrvNetworkError"), int(kind), message)
    , m_kind(kind)
{
}

QString OrvNetworkError::describe(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const async::Error &e) {
        return e.localizedDescription();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

namespace {

constexpr QLatin1String cancelledDomain("Cancelled");
constexpr int cancelledCode = -999;

bool isCancelledError(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const async::Error &e) {
        return e.domain() == cancelledDomain && e.code() == cancelledCode;
    } catch (...) {
    }
    return false;
}

} // namespace

bool OrvNetworkError::isCancellation() const
{
    return m_kind == Kind::RequestFailed && isCancelledError(m_underlyingError);
}

OrvNetworkError OrvNetworkError::requestFailed(std::exception_ptr error)
{
    OrvNetworkError result(Kind::RequestFailed, QStringLiteral("网络请求失败: ") + describe(error));
    result.m_underlyingError = std::move(error);
    return result;
}

OrvNetworkError OrvNetworkError::invalidResponse(const QString &detail)
{
    OrvNetworkError result(Kind::InvalidResponse, QStringLiteral("服务器响应格式无效:") + detail);
    result.m_detail = detail;
    return result;
}

OrvNetworkError OrvNetworkError::statusCode(qint64 statusCode)
{
    OrvNetworkError result(Kind::StatusCode, QStringLiteral("HTTP状态码错误: ") + QString::number(statusCode));
    result.m_statusCode = statusCode;
    return result;
}

OrvNetworkError OrvNetworkError::encodingFailed(std::exception_ptr error)
{
    OrvNetworkError result(Kind::EncodingFailed, QStringLiteral("数据编码失败: ") + describe(error));
    result.m_underlyingError = std::move(error);
    return result;
}

OrvNetworkError OrvNetworkError::decodingFailed(std::exception_ptr error)
{
    OrvNetworkError result(Kind::DecodingFailed, QStringLiteral("数据解析失败: ") + describe(error));
    result.m_underlyingError = std::move(error);
    return result;
}

OrvNetworkError OrvNetworkError::invalidURL()
{
    return {Kind::InvalidURL, QStringLiteral("请求URL无效，请检查域名配置和路径格式")};
}

OrvNetworkError OrvNetworkError::tokenExpired()
{
    return {Kind::TokenExpired, QStringLiteral("用户认证已过期，请重新登录")};
}

OrvNetworkError OrvNetworkError::mockDataNotFound()
{
    return {Kind::MockDataNotFound, QStringLiteral("Mock数据文件未找到")};
}

OrvNetworkError OrvNetworkError::timeout()
{
    return {Kind::Timeout, QStringLiteral("网络请求超时，请检查网络连接")};
}

OrvNetworkError OrvNetworkError::from(std::exception_ptr failure)
{
    if (!failure)
        return requestFailed(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const OrvHTTPClientError &error) {
        if (error.kind() == OrvHTTPClientError::Kind::SessionTaskFailed) {
            try {
                std::rethrow_exception(error.underlyingError());
            } catch (const OrvURLError &cause) {
                if (cause.urlErrorCode() == OrvURLError::Code::TimedOut)
                    return timeout();
            } catch (...) {
            }
        }
        if (error.underlyingError())
            return requestFailed(error.underlyingError());
        if (error.kind() == OrvHTTPClientError::Kind::UnacceptableStatusCode)
            return statusCode(*error.responseCode());
        if (error.kind() == OrvHTTPClientError::Kind::ExplicitlyCancelled) {
            return requestFailed(std::make_exception_ptr(
                async::Error(QString(cancelledDomain), cancelledCode,
                             QStringLiteral("The operation couldn’t be completed. (Cancelled error -999.)"))));
        }
    } catch (...) {
    }
    return requestFailed(failure);
}
