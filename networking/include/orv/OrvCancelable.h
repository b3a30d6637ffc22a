#pragma once

#include "orv/OrvExport.h"

#include "async/CancellationToken.h"

// The handle of a callback-style call: cancel() abandons the call.
class ORV_EXPORT OrvCancelable
{
public:
    virtual ~OrvCancelable();
    virtual void cancel() = 0;
};

// A cancelable over the cancellation source of the task that carries a call. cancel() may be
// called from any thread, any number of times, also after the call has ended (it then does
// nothing); it takes effect on the manager's thread.
class ORV_EXPORT OrvTaskCancelable : public OrvCancelable
{
public:
    explicit OrvTaskCancelable(async::CancellationSource task);
    ~OrvTaskCancelable() override;

    void cancel() override;
    async::CancellationToken token() const { return m_task.token(); }

private:
    async::CancellationSource m_task;
};
