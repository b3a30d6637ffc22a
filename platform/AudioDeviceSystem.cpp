#include "platform/AudioDeviceSystem.h"

#include <vector>

std::optional<AudioDeviceSystem::ListenerID> AudioDeviceSystem::addListener(Property property, std::function<void()> listener)
{
    if (!watchChanges())
        return std::nullopt;
    const ListenerID id = m_nextListenerID++;
    m_listeners.emplace(id, Listener{property, std::move(listener)});
    return id;
}

void AudioDeviceSystem::removeListener(ListenerID id)
{
    m_listeners.erase(id);
}

void AudioDeviceSystem::notifyChanged(Property property)
{
    // A listener may add or remove listeners: call only those registered before, and still there.
    std::vector<ListenerID> ids;
    for (const auto &[id, listener] : m_listeners) {
        if (listener.property == property)
            ids.push_back(id);
    }
    for (const ListenerID id : ids) {
        const auto found = m_listeners.find(id);
        if (found == m_listeners.end())
            continue;
        const std::function<void()> call = found->second.call;
        call();
    }
}

#include "moc_AudioDeviceSystem.cpp"
