#include "orv/OrvCompositeRequestInterceptor.h"

#include "OrvPrint.h"
#include "OrvTypeName.h"

#include "async/Error.h"

#include <mutex>

using orv::detail::print;

struct OrvCompositeRequestInterceptor::Private
{
    mutable std::mutex lock;
    QList<Interceptor> interceptors;

    QList<Interceptor> snapshot() const
    {
        std::lock_guard guard(lock);
        return interceptors;
    }
};

namespace {

using Interceptor = OrvCompositeRequestInterceptor::Interceptor;

std::exception_ptr releasedError()
{
    return std::make_exception_ptr(
        async::Error(QStringLiteral("OrvCompositeRequestInterceptor"), -1, QStringLiteral("拦截器已释放")));
}

// One adapt chain: the members it started with and where it is. Shared by the completions.
template<typename State>
struct AdaptChain
{
    std::weak_ptr<State> composite;
    QList<Interceptor> members;
    OrvRequestInterceptor::AdaptCompletion completion;
    qsizetype next = 0;
};

template<typename State>
void adaptNext(std::shared_ptr<AdaptChain<State>> chain, OrvURLRequest request)
{
    if (chain->next == chain->members.size()) {
        chain->completion(OrvAdaptResult::success(std::move(request)));
        return;
    }
    const Interceptor &member = chain->members.at(chain->next++);
    member->adapt(std::move(request), [chain](OrvAdaptResult result) {
        if (chain->composite.expired())
            chain->completion(OrvAdaptResult::failure(releasedError()));
        else if (!result.request)
            chain->completion(std::move(result));
        else
            adaptNext(chain, std::move(*result.request));
    });
}

template<typename State>
void retryChain(std::weak_ptr<State> composite, QList<Interceptor> rest, const OrvClientRequest &request,
                std::exception_ptr error, OrvRequestInterceptor::RetryCompletion completion)
{
    const Interceptor member = rest.takeFirst();
    member->retry(request, error, [composite, rest, request, error, completion](OrvRetryDecision decision) {
        if (composite.expired())
            completion(OrvRetryDecision::doNotRetry());
        else if (decision.isRetry() || rest.isEmpty())
            completion(std::move(decision));
        else
            retryChain(composite, rest, request, error, completion);
    });
}

} // namespace

OrvCompositeRequestInterceptor::OrvCompositeRequestInterceptor(QList<Interceptor> interceptors)
    : d(std::make_shared<Private>())
{
    d->interceptors = std::move(interceptors);
}

OrvCompositeRequestInterceptor::~OrvCompositeRequestInterceptor() = default;

QList<OrvCompositeRequestInterceptor::Interceptor> OrvCompositeRequestInterceptor::interceptors() const
{
    return d->snapshot();
}

void OrvCompositeRequestInterceptor::setInterceptors(QList<Interceptor> interceptors)
{
    std::lock_guard guard(d->lock);
    d->interceptors.swap(interceptors);
}

qsizetype OrvCompositeRequestInterceptor::count() const
{
    std::lock_guard guard(d->lock);
    return d->interceptors.size();
}

void OrvCompositeRequestInterceptor::addInterceptor(Interceptor interceptor)
{
    std::lock_guard guard(d->lock);
    d->interceptors.append(std::move(interceptor));
}

void OrvCompositeRequestInterceptor::addInterceptors(const QList<Interceptor> &interceptors)
{
    std::lock_guard guard(d->lock);
    d->interceptors.append(interceptors);
}

void OrvCompositeRequestInterceptor::insertInterceptor(Interceptor interceptor, qsizetype index)
{
    std::lock_guard guard(d->lock);
    if (index < 0 || index > d->interceptors.size()) {
        print(QStringLiteral("⚠️ [OrvCompositeRequestInterceptor] 插入位置 %1 无效，当前拦截器数量: %2")
                  .arg(index)
                  .arg(d->interceptors.size()));
        return;
    }
    d->interceptors.insert(index, std::move(interceptor));
}

void OrvCompositeRequestInterceptor::removeInterceptor(const Interceptor &interceptor)
{
    std::lock_guard guard(d->lock);
    d->interceptors.removeAll(interceptor);
}

void OrvCompositeRequestInterceptor::removeInterceptor(qsizetype index)
{
    std::lock_guard guard(d->lock);
    if (index < 0 || index >= d->interceptors.size()) {
        print(QStringLiteral("⚠️ [OrvCompositeRequestInterceptor] 移除位置 %1 无效，当前拦截器数量: %2")
                  .arg(index)
                  .arg(d->interceptors.size()));
        return;
    }
    d->interceptors.removeAt(index);
}

void OrvCompositeRequestInterceptor::removeAllInterceptors()
{
    std::lock_guard guard(d->lock);
    d->interceptors.clear();
}

bool OrvCompositeRequestInterceptor::contains(const Interceptor &interceptor) const
{
    std::lock_guard guard(d->lock);
    return d->interceptors.contains(interceptor);
}

void OrvCompositeRequestInterceptor::removeInterceptorsIf(const std::function<bool(const OrvRequestInterceptor &)> &test)
{
    std::lock_guard guard(d->lock);
    d->interceptors.removeIf([&test](const Interceptor &member) { return test(*member); });
}

void OrvCompositeRequestInterceptor::replaceFirstIf(const std::function<bool(const OrvRequestInterceptor &)> &test,
                                                    Interceptor replacement)
{
    std::lock_guard guard(d->lock);
    for (Interceptor &member : d->interceptors) {
        if (test(*member)) {
            member = std::move(replacement);
            return;
        }
    }
}

void OrvCompositeRequestInterceptor::printInterceptors() const
{
    const QList<Interceptor> list = d->snapshot();
    QStringList lines{QStringLiteral("🔍 [OrvCompositeRequestInterceptor] 当前拦截器 (%1 个):").arg(list.size())};
    for (qsizetype i = 0; i < list.size(); ++i)
        lines.append(QStringLiteral("  %1. %2").arg(i + 1).arg(orv::detail::typeName(*list.at(i))));
    for (const QString &line : lines)
        print(line);
}

void OrvCompositeRequestInterceptor::adapt(OrvURLRequest request, AdaptCompletion completion)
{
    auto chain = std::make_shared<AdaptChain<Private>>(AdaptChain<Private>{d, d->snapshot(), std::move(completion)});
    adaptNext(std::move(chain), std::move(request));
}

void OrvCompositeRequestInterceptor::retry(const OrvClientRequest &request, std::exception_ptr error, RetryCompletion completion)
{
    QList<Interceptor> list = d->snapshot();
    if (list.isEmpty()) {
        completion(OrvRetryDecision::doNotRetry());
        return;
    }
    retryChain(std::weak_ptr<Private>(d), std::move(list), request, std::move(error), std::move(completion));
}
