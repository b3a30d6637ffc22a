#pragma once

#include <QtGlobal>

#include <coroutine>
#include <memory>
#include <vector>

namespace async::detail {

// A coroutine's resumption posted to the main thread's event loop, which something may run sooner:
// whichever comes first resumes the coroutine, and the other finds nothing left to do.
class PostedResumption : public std::enable_shared_from_this<PostedResumption>
{
public:
    PostedResumption(std::coroutine_handle<> waiter, quint64 sequence);
    ~PostedResumption();
    PostedResumption(const PostedResumption &) = delete;
    PostedResumption &operator=(const PostedResumption &) = delete;

    // Posts the resumption of `waiter`. The notes alive on this thread keep it too.
    static std::shared_ptr<PostedResumption> post(std::coroutine_handle<> waiter);

    // Resumes the coroutine here, unless that was done already.
    void resumeNow();

    // Resumes here every coroutine whose resumption was posted and has not run, in the order
    // posted, those posted meanwhile included.
    static void resumeEveryPostedNow();

private:
    std::coroutine_handle<> m_waiter;
    quint64 m_sequence;
};

using PostedResumptions = std::vector<std::shared_ptr<PostedResumption>>;

// While it lives, every resumption posted on this thread is added to `noted` as well. A
// cancellation notes what its callbacks post, so that it can resume that at once when asked;
// notes nest, as cancellations do, and each keeps what was posted while it lived.
class PostedResumptionNote
{
public:
    explicit PostedResumptionNote(PostedResumptions &noted);
    ~PostedResumptionNote();
    PostedResumptionNote(const PostedResumptionNote &) = delete;
    PostedResumptionNote &operator=(const PostedResumptionNote &) = delete;
};

} // namespace async::detail
