#pragma once

#include <QLoggingCategory>
#include <QString>

#include <memory>
#include <source_location>

// The application's logger: one per owning service, named by a short dotted category ("settings",
// "network.selector"). Lines go through Qt's logging under the category
// "com.kesto.agent.<category>", so QT_LOGGING_RULES can switch them per service; debug lines are
// off unless a rule enables them. Every line starts with the caller's file, function and line.
// Immutable after construction; use it from any thread.
class RodaLogger
{
public:
    explicit RodaLogger(const QString &category);

    void debug(const QString &message, std::source_location location = std::source_location::current()) const;
    void info(const QString &message, std::source_location location = std::source_location::current()) const;
    void error(const QString &message, std::source_location location = std::source_location::current()) const;

    // "[<file base name>.<function>:<line>] <message>". The file identifier may be a path; its
    // last non-empty piece, without the source extension, is the base name.
    static QString format(const QString &message, const QString &fileID, const QString &function, int line);

    // The function as lines show it: the unqualified name followed by "()", taken from the
    // compiler's full signature ("void Store::persist(int) const" gives "persist()").
    static QString functionName(const char *signature);

    const QLoggingCategory &category() const;
    static constexpr const char *subsystem = "com.kesto.agent";

private:
    struct Category;
    static std::shared_ptr<const Category> sharedCategory(const QString &category);
    void write(QtMsgType type, const QString &message, const std::source_location &location) const;

    std::shared_ptr<const Category> m_category;
};
