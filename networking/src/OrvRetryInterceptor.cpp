#include "orv/OrvRetryInterceptor.h"

#include "OrvPrint.h"
#include "orv/OrvHTTPClientError.h"
#include "orv/OrvNetworkError.h"

#include <QLocale>

#include <mutex>

using orv::detail::print;

namespace {

// The shortest text that reads back as the same number, always with a fractional part.
QString secondsText(double seconds)
{
    QString text = QString::number(seconds, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("n")))
        text += QStringLiteral(".0");
    return text;
}

std::exception_ptr asNetworkError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OrvHTTPClientError &) {
        return std::make_exception_ptr(OrvNetworkError::from(error));
    } catch (...) {
    }
    return error;
}

} // namespace

struct OrvRetryInterceptor::Private
{
    explicit Private(OrvRetryConfiguration configuration)
        : defaultRetryConfiguration(std::move(configuration))
    {
    }

    OrvRetryConfiguration defaultRetryConfiguration;
    mutable std::mutex lock;
    ConfigurationProvider provider;
};

OrvRetryInterceptor::OrvRetryInterceptor(OrvRetryConfiguration defaultRetryConfiguration)
    : d(std::make_unique<Private>(std::move(defaultRetryConfiguration)))
{
}

OrvRetryInterceptor::~OrvRetryInterceptor() = default;

const OrvRetryConfiguration &OrvRetryInterceptor::defaultRetryConfiguration() const
{
    return d->defaultRetryConfiguration;
}

OrvRetryInterceptor::ConfigurationProvider OrvRetryInterceptor::retryConfigurationProvider() const
{
    std::lock_guard guard(d->lock);
    return d->provider;
}

void OrvRetryInterceptor::setRetryConfigurationProvider(ConfigurationProvider provider)
{
    std::lock_guard guard(d->lock);
    d->provider = std::move(provider);
}

void OrvRetryInterceptor::adapt(OrvURLRequest request, AdaptCompletion completion)
{
    completion(OrvAdaptResult::success(std::move(request)));
}

void OrvRetryInterceptor::retry(const OrvClientRequest &request, std::exception_ptr error, RetryCompletion completion)
{
    if (!request.urlRequest) {
        completion(OrvRetryDecision::doNotRetry());
        return;
    }
    const ConfigurationProvider provider = retryConfigurationProvider();
    const std::optional<OrvRetryConfiguration> ownConfiguration = provider ? provider(request) : std::nullopt;
    const OrvRetryConfiguration &configuration = ownConfiguration ? *ownConfiguration : d->defaultRetryConfiguration;
    const std::exception_ptr failure = error ? asNetworkError(error) : error;

    const qint64 attempt = request.retryCount;
    if (attempt >= configuration.maxRetryCount()) {
        print(QStringLiteral("🔄 [OrvNetwork] 达到最大重试次数: %1").arg(configuration.maxRetryCount()));
        completion(OrvRetryDecision::doNotRetry());
        return;
    }
    if (!configuration.retryCondition().shouldRetry(failure, *request.urlRequest, request.response)) {
        completion(OrvRetryDecision::doNotRetry());
        return;
    }
    const double delay = configuration.delayStrategy().delay(attempt);
    print(QStringLiteral("🔄 [OrvNetwork] 第%1次重试，延迟%2秒").arg(attempt + 1).arg(secondsText(delay)));
    completion(OrvRetryDecision::retryWithDelay(delay));
}
