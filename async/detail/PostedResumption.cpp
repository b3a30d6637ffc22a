#include "async/detail/PostedResumption.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <map>
#include <utility>

namespace async::detail {

namespace {

// The notes alive on this thread, the innermost last.
thread_local std::vector<PostedResumptions *> activeNotes;

// The resumptions posted that have not run, by the order in which they were posted. Posting is
// the main thread's (its latches assert it). Never destroyed: a resumption may be released while
// the program's static objects go, after the main thread's own.
std::map<quint64, PostedResumption *> &pendingResumptions()
{
    static auto *pending = new std::map<quint64, PostedResumption *>();
    return *pending;
}

quint64 nextSequence = 0;

} // namespace

PostedResumption::PostedResumption(std::coroutine_handle<> waiter, quint64 sequence)
    : m_waiter(waiter)
    , m_sequence(sequence)
{
    pendingResumptions().emplace(m_sequence, this);
}

PostedResumption::~PostedResumption()
{
    // Not run: the event loop's queue went with the application. One that ran is no longer
    // there, and may be released on any thread, with the cancellation that noted it.
    if (m_waiter)
        pendingResumptions().erase(m_sequence);
}

std::shared_ptr<PostedResumption> PostedResumption::post(std::coroutine_handle<> waiter)
{
    auto resumption = std::make_shared<PostedResumption>(waiter, nextSequence++);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [resumption] { resumption->resumeNow(); }, Qt::QueuedConnection);
    for (PostedResumptions *noted : activeNotes)
        noted->push_back(resumption);
    return resumption;
}

void PostedResumption::resumeNow()
{
    const std::coroutine_handle<> waiter = std::exchange(m_waiter, {});
    if (!waiter)
        return;
    pendingResumptions().erase(m_sequence);
    waiter.resume();
}

void PostedResumption::resumeEveryPostedNow()
{
    while (!pendingResumptions().empty()) {
        // Held: the coroutine resumed may end, and with its frame a holder of the resumption.
        const std::shared_ptr<PostedResumption> first = pendingResumptions().begin()->second->shared_from_this();
        first->resumeNow();
    }
}

PostedResumptionNote::PostedResumptionNote(PostedResumptions &noted)
{
    activeNotes.push_back(&noted);
}

PostedResumptionNote::~PostedResumptionNote()
{
    Q_ASSERT(!activeNotes.empty());
    activeNotes.pop_back();
}

} // namespace async::detail
