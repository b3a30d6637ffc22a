#include "platform/testing/FakeScreenLayout.h"

namespace {

class HandlerRegistration final : public ScreenLayout::Observation
{
public:
    HandlerRegistration(std::weak_ptr<std::list<std::function<void()>>> handlers,
                        std::list<std::function<void()>>::iterator entry)
        : m_handlers(std::move(handlers))
        , m_entry(entry)
    {
    }
    ~HandlerRegistration() override
    {
        if (const auto handlers = m_handlers.lock())
            handlers->erase(m_entry);
    }

private:
    std::weak_ptr<std::list<std::function<void()>>> m_handlers;
    std::list<std::function<void()>>::iterator m_entry;
};

} // namespace

FakeScreenLayout::FakeScreenLayout()
    : displays{{QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 805), 1}}
    , pointer(720, 450)
{
}

std::unique_ptr<ScreenLayout::Observation> FakeScreenLayout::observeScreenChanges(std::function<void()> handler)
{
    return observe(m_screenHandlers, std::move(handler));
}

std::unique_ptr<ScreenLayout::Observation> FakeScreenLayout::observeDesktopSwitches(std::function<void()> handler)
{
    return observe(m_desktopHandlers, std::move(handler));
}

void FakeScreenLayout::announceScreenChange()
{
    announce(*m_screenHandlers);
}

void FakeScreenLayout::announceDesktopSwitch()
{
    announce(*m_desktopHandlers);
}

std::unique_ptr<ScreenLayout::Observation> FakeScreenLayout::observe(const std::shared_ptr<Handlers> &handlers,
                                                                     std::function<void()> handler)
{
    handlers->push_back(std::move(handler));
    return std::make_unique<HandlerRegistration>(handlers, std::prev(handlers->end()));
}

void FakeScreenLayout::announce(const Handlers &handlers)
{
    // A handler may end its own observation; call a copy.
    const Handlers current = handlers;
    for (const auto &handler : current)
        handler();
}
