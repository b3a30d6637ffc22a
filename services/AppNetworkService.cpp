#include "services/AppNetworkService.h"

#include "core/ProgramQuit.h"
#include "core/RodaLogger.h"

#include "async/Error.h"

#include <QPointer>

namespace {

QPointer<const ProgramQuit> &programQuit()
{
    static QPointer<const ProgramQuit> quit;
    return quit;
}

} // namespace

void AppNetworkService::setProgramQuit(const ProgramQuit *quit)
{
    programQuit() = quit;
}

void AppNetworkService::throwIfQuitting()
{
    if (programQuit() && programQuit()->hasBegun())
        throw async::CancelledError();
}

void AppNetworkService::checkBusinessCode(qint64 code, const std::optional<QString> &errorMessage,
                                          const std::optional<QString> &trace, const QString &path)
{
    if (code == 0)
        return;
    const RodaLogger logger(QStringLiteral("network.api"));
    logger.error(QStringLiteral("⬅️ api error code=") + QString::number(code) + QStringLiteral(" message=")
                 + errorMessage.value_or(QStringLiteral("nil")) + QStringLiteral(" trace=")
                 + trace.value_or(QStringLiteral("nil")) + QStringLiteral(" path=") + path);
    throw AppHttpServiceError::serviceError(code, errorMessage);
}
