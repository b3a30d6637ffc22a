#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class UserDefaults;

// Writes values into the user defaults on a thread of its own, so that the caller waits neither
// for their encoding nor for the file. A value is handed over as the function that encodes it
// (from a snapshot the caller took, which costs it nothing); a key handed over again before it
// was written is written once, with the newest value. flush() waits for everything handed over
// until then; so does the destructor, so that nothing handed over is lost at quit.
class UsageStoreWriter
{
public:
    using Encode = std::function<QByteArray()>;

    explicit UsageStoreWriter(UserDefaults &defaults);
    ~UsageStoreWriter();
    UsageStoreWriter(const UsageStoreWriter &) = delete;
    UsageStoreWriter &operator=(const UsageStoreWriter &) = delete;

    void write(const QString &key, Encode encode);
    void flush();

private:
    void run();

    UserDefaults &m_defaults;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<QString, Encode>> m_pending; // in the order the keys were handed over
    quint64 m_handedOver = 0;                          // hand-overs so far
    quint64 m_written = 0;                             // hand-overs whose values are in the defaults
    bool m_stopping = false;
    std::thread m_thread; // last: runs once the rest is made
};
