#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Collects the messages that Qt's logging lets through while it lives, from any thread, with
// their category and type; nothing reaches the terminal meanwhile. `enableRules` are Qt filter
// rules applied for its lifetime (e.g. "com.kesto.agent.*.debug=true"). An inner capture takes the
// messages while it lives and gives the outer one back its messages and rules when it ends.
class LogCapture
{
public:
    struct Entry
    {
        QtMsgType type;
        QString category;
        QString message;
    };

    explicit LogCapture(const QString &enableRules = QStringLiteral("com.kesto.agent.*.debug=true"));
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QList<Entry> entries() const;
    // The messages of one category ("com.kesto.agent.settings"), in order.
    QStringList messages(const QString &category) const;
    QString allText() const;

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QtMessageHandler m_previous = nullptr;
    QString m_rules;
    LogCapture *m_outer = nullptr;
    mutable std::mutex m_mutex;
    QList<Entry> m_entries;
};
