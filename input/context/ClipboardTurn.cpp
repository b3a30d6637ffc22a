#include "input/context/ClipboardTurn.h"

#include "platform/ClipboardGuard.h"

#include <coroutine>
#include <memory>

namespace {

// Resumes the awaiting coroutine on the next `returned`, delivered through the event loop. The
// connection's function keeps what it needs itself: a second emission queued before the first
// was delivered finds the coroutine already resumed (and maybe gone) and does nothing.
struct NextReturn
{
    ClipboardGuard *guard;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        auto waiting = std::make_shared<std::coroutine_handle<>>(handle);
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(
            guard, &ClipboardGuard::returned, guard,
            [waiting, connection] {
                if (!*waiting)
                    return;
                QObject::disconnect(*connection);
                std::exchange(*waiting, nullptr).resume();
            },
            Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<bool> waitForClipboardTurn(QPointer<ClipboardGuard> guard)
{
    while (guard && guard->isLent()) {
        const NextReturn nextReturn{guard.data()};
        co_await nextReturn;
    }
    co_return !guard.isNull();
}
