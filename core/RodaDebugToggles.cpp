#include "core/RodaDebugToggles.h"

namespace RodaDebugToggles {

bool parseBooleanText(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    else if (i < text.size() && QStringLiteral("YyTt").contains(text.at(i)))
        return true;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    return i < text.size() && text.at(i) >= QLatin1Char('1') && text.at(i) <= QLatin1Char('9');
}

bool forceASRFailure()
{
    static const bool value = qEnvironmentVariableIsSet("PELLIN_FORCE_ASR_FAILURE")
        && parseBooleanText(qEnvironmentVariable("PELLIN_FORCE_ASR_FAILURE"));
    return value;
}

} // namespace RodaDebugToggles

RodaDebugError::RodaDebugError(Kind kind)
    : async::Error(QStringLiteral("RodaDebugError"), int(kind), QStringLiteral("Forced ASR failure via RodaDebugToggles"))
    , m_kind(kind)
{
}
