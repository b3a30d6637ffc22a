#include "dashboard/DictionaryTerm.h"

#include "core/HotwordReplacement.h"

DictionaryTerm DictionaryTerm::fromReplacement(const HotwordReplacement &replacement)
{
    const QString localID = replacement.id.toString(QUuid::WithoutBraces).toUpper();
    const QString text = replacement.replacement.trimmed();
    return {replacement.serverID.value_or(localID), text.isEmpty() ? replacement.original.trimmed() : text,
            replacement.source == HotwordSource::automatic ? Source::automatic : Source::manual,
            replacement.serverID.has_value()};
}
