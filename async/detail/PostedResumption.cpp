#include "async/detail/PostedResumption.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>

#include <utility>

namespace async::detail {

namespace {

// The notes alive on this thread, the innermost last.
thread_local std::vector<PostedResumptions *> activeNotes;

} // namespace

std::shared_ptr<PostedResumption> PostedResumption::post(std::coroutine_handle<> waiter)
{
    auto resumption = std::make_shared<PostedResumption>(waiter);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [resumption] { resumption->resumeNow(); }, Qt::QueuedConnection);
    for (PostedResumptions *noted : activeNotes)
        noted->push_back(resumption);
    return resumption;
}

void PostedResumption::resumeNow()
{
    if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
        waiter.resume();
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
