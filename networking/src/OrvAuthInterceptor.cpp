#include "orv/OrvAuthInterceptor.h"

#include "OrvMarkerHeaders.h"

#include <mutex>

using orv::detail::domainKeyMarker;
using orv::detail::requiresCommonHeadersMarker;

// The provider sits behind a shared pointer so that every adapt takes it with a reference count
// instead of copying the function and what it captured.
struct OrvAuthInterceptor::Private
{
    mutable std::mutex lock;
    std::shared_ptr<const HeadersProvider> provider;

    std::shared_ptr<const HeadersProvider> current() const
    {
        std::lock_guard guard(lock);
        return provider;
    }
};

OrvAuthInterceptor::OrvAuthInterceptor()
    : d(std::make_unique<Private>())
{
}

OrvAuthInterceptor::~OrvAuthInterceptor() = default;

OrvAuthInterceptor::HeadersProvider OrvAuthInterceptor::commonHeadersProvider() const
{
    const auto provider = d->current();
    return provider ? *provider : HeadersProvider();
}

void OrvAuthInterceptor::setCommonHeadersProvider(HeadersProvider provider)
{
    auto shared = provider ? std::make_shared<const HeadersProvider>(std::move(provider)) : nullptr;
    std::lock_guard guard(d->lock);
    d->provider = std::move(shared);
}

void OrvAuthInterceptor::adapt(OrvURLRequest request, AdaptCompletion completion)
{
    const std::optional<QString> requiresValue = request.headers.value(requiresCommonHeadersMarker);
    const std::optional<QString> domainKey = request.headers.value(domainKeyMarker);
    // The markers never reach the server, whatever happens next.
    request.headers.remove(requiresCommonHeadersMarker);
    request.headers.remove(domainKeyMarker);

    if (requiresValue) {
        const QString value = requiresValue->toLower();
        if (value == QLatin1String("0") || value == QLatin1String("false")) {
            completion(OrvAdaptResult::success(std::move(request)));
            return;
        }
    }

    OrvHTTPHeaders merged;
    if (const auto provider = d->current()) {
        const std::optional<OrvDomainKey> key = domainKey ? std::optional<OrvDomainKey>(*domainKey) : std::nullopt;
        merged = (*provider)(key);
    }
    // The request's own headers win over common headers of the same name.
    for (const auto &[name, value] : request.headers)
        merged.update(name, value);
    request.headers = std::move(merged);
    completion(OrvAdaptResult::success(std::move(request)));
}

void OrvAuthInterceptor::retry(const OrvClientRequest &, std::exception_ptr, RetryCompletion completion)
{
    completion(OrvRetryDecision::doNotRetry());
}
