#include "core/RodaLogger.h"

#include <QHash>
#include <QStringList>

#include <mutex>

struct RodaLogger::Category
{
    explicit Category(QByteArray fullName)
        : name(std::move(fullName))
        , category(name.constData(), QtInfoMsg)
    {
    }

    const QByteArray name; // QLoggingCategory keeps a pointer to it
    QLoggingCategory category;
};

RodaLogger::RodaLogger(const QString &category)
    : m_category(sharedCategory(category))
{
}

const QLoggingCategory &RodaLogger::category() const
{
    return m_category->category;
}

void RodaLogger::debug(const QString &message, std::source_location location) const
{
    write(QtDebugMsg, message, location);
}

void RodaLogger::info(const QString &message, std::source_location location) const
{
    write(QtInfoMsg, message, location);
}

void RodaLogger::error(const QString &message, std::source_location location) const
{
    write(QtCriticalMsg, message, location);
}

void RodaLogger::write(QtMsgType type, const QString &message, const std::source_location &location) const
{
    const QLoggingCategory &lc = m_category->category;
    // Checked before formatting, so a disabled level costs no string work.
    if (!lc.isEnabled(type))
        return;
    const QByteArray line = format(message, QString::fromUtf8(location.file_name()), functionName(location.function_name()),
                                   int(location.line()))
                                .toUtf8();
    QMessageLogger logger(location.file_name(), int(location.line()), location.function_name(), lc.categoryName());
    if (type == QtDebugMsg)
        logger.debug("%s", line.constData());
    else if (type == QtInfoMsg)
        logger.info("%s", line.constData());
    else
        logger.critical("%s", line.constData());
}

QString RodaLogger::format(const QString &message, const QString &fileID, const QString &function, int line)
{
    const QStringList pieces = fileID.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString baseName = pieces.isEmpty() ? fileID : pieces.last();
    baseName.remove(QStringLiteral(".cpp"));
    if (baseName.endsWith(QLatin1String(".h")))
        baseName.chop(2);
    return QLatin1Char('[') + baseName + QLatin1Char('.') + function + QLatin1Char(':') + QString::number(line)
        + QStringLiteral("] ") + message;
}

QString RodaLogger::functionName(const char *signature)
{
    QString text = QString::fromUtf8(signature);
    // A lambda reports the function it was written in: "void A::f()::<lambda()>".
    const qsizetype lambda = text.indexOf(QStringLiteral("::<lambda"));
    if (lambda >= 0)
        text.truncate(lambda);
    // The name ends at the parameter list's opening parenthesis: the first "(" outside template
    // brackets, since return types like "QCoro::Task<void>" carry none.
    int depth = 0;
    qsizetype open = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<'))
            ++depth;
        else if (c == QLatin1Char('>'))
            --depth;
        else if (c == QLatin1Char('(') && depth == 0) {
            open = i;
            break;
        }
    }
    QString head = open >= 0 ? text.left(open) : text;
    const qsizetype space = head.lastIndexOf(QLatin1Char(' '));
    head = head.mid(space + 1);
    const qsizetype scope = head.lastIndexOf(QStringLiteral("::"));
    if (scope >= 0)
        head = head.mid(scope + 2);
    return head + QStringLiteral("()");
}

// One QLoggingCategory per name for the whole process: owners of the same category share it, and
// Qt's filter rules apply to each once.
std::shared_ptr<const RodaLogger::Category> RodaLogger::sharedCategory(const QString &category)
{
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<const RodaLogger::Category>> categories;
    std::lock_guard lock(mutex);
    auto &entry = categories[category];
    if (!entry)
        entry = std::make_shared<const RodaLogger::Category>(QByteArray(RodaLogger::subsystem) + '.' + category.toUtf8());
    return entry;
}
