#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvRequestInterceptor.h"

#include <QList>

#include <functional>
#include <memory>

// Makes an ordered list of request interceptors act as one: adaptations run in list order, each
// on the result of the one before; retry decisions are asked in list order until one decides to
// retry. The list may change at any time; a chain already running keeps the list it started
// with. The lock is never held while a member runs, so members may call back into the composite.
class ORV_EXPORT OrvCompositeRequestInterceptor : public OrvRequestInterceptor
{
public:
    using Interceptor = std::shared_ptr<OrvRequestInterceptor>;

    explicit OrvCompositeRequestInterceptor(QList<Interceptor> interceptors = {});
    ~OrvCompositeRequestInterceptor() override;

    QList<Interceptor> interceptors() const;
    void setInterceptors(QList<Interceptor> interceptors);
    qsizetype count() const;

    void addInterceptor(Interceptor interceptor);
    void addInterceptors(const QList<Interceptor> &interceptors);
    // 0 <= index <= count; any other index prints a warning and changes nothing.
    void insertInterceptor(Interceptor interceptor, qsizetype index);
    // Removes every entry that is this very object.
    void removeInterceptor(const Interceptor &interceptor);
    void removeInterceptor(qsizetype index);
    void removeAllInterceptors();
    bool contains(const Interceptor &interceptor) const;
    void printInterceptors() const;

    // Type queries: T is the class (or a base class) that members are tested against.
    template<typename T>
    void removeInterceptorsOfType()
    {
        removeInterceptorsIf([](const OrvRequestInterceptor &member) { return dynamic_cast<const T *>(&member) != nullptr; });
    }
    template<typename T>
    bool containsInterceptorOfType() const
    {
        return firstInterceptor<T>() != nullptr;
    }
    template<typename T>
    std::shared_ptr<T> firstInterceptor() const
    {
        for (const Interceptor &member : interceptors()) {
            if (auto typed = std::dynamic_pointer_cast<T>(member))
                return typed;
        }
        return nullptr;
    }
    template<typename T>
    QList<std::shared_ptr<T>> interceptorsOfType() const
    {
        QList<std::shared_ptr<T>> result;
        for (const Interceptor &member : interceptors()) {
            if (auto typed = std::dynamic_pointer_cast<T>(member))
                result.append(typed);
        }
        return result;
    }
    // Replaces the first member of type T; nothing happens when there is none.
    template<typename T>
    void replaceInterceptorOfType(Interceptor replacement)
    {
        replaceFirstIf([](const OrvRequestInterceptor &member) { return dynamic_cast<const T *>(&member) != nullptr; },
                       std::move(replacement));
    }

    void adapt(OrvURLRequest request, AdaptCompletion completion) override;
    void retry(const OrvClientRequest &request, std::exception_ptr error, RetryCompletion completion) override;

private:
    void removeInterceptorsIf(const std::function<bool(const OrvRequestInterceptor &)> &test);
    void replaceFirstIf(const std::function<bool(const OrvRequestInterceptor &)> &test, Interceptor replacement);

    struct ORV_NO_EXPORT Private;
    // Shared so that a running chain can tell that the composite is gone.
    std::shared_ptr<Private> d;
};
