#include "usage/UsageStoreWriter.h"

#include "core/UserDefaults.h"

#include <algorithm>

UsageStoreWriter::UsageStoreWriter(UserDefaults &defaults)
    : m_defaults(defaults)
    , m_thread([this] { run(); })
{
}

UsageStoreWriter::~UsageStoreWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void UsageStoreWriter::write(const QString &key, Encode encode)
{
    {
        const std::lock_guard lock(m_mutex);
        const auto waiting = std::find_if(m_pending.begin(), m_pending.end(),
                                          [&](const auto &each) { return each.first == key; });
        if (waiting != m_pending.end())
            waiting->second = std::move(encode);
        else
            m_pending.emplace_back(key, std::move(encode));
        ++m_handedOver;
    }
    m_changed.notify_all();
}

void UsageStoreWriter::flush()
{
    std::unique_lock lock(m_mutex);
    const quint64 wanted = m_handedOver;
    m_changed.wait(lock, [&] { return m_written >= wanted; });
}

void UsageStoreWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        if (m_pending.empty())
            return;
        std::vector<std::pair<QString, Encode>> batch = std::exchange(m_pending, {});
        const quint64 handedOver = m_handedOver;
        lock.unlock();
        for (const auto &[key, encode] : batch)
            m_defaults.setData(key, encode());
        // The snapshots go before the writes count as done: a caller that waited for them finds
        // its values no longer shared, and changes them in place.
        batch.clear();
        lock.lock();
        m_written = handedOver;
        m_changed.notify_all();
    }
}
