#include "input/output/TextPolisher.h"

#include "core/GraphemeText.h"
#include "core/SettingsStore.h"

#include <utility>

namespace {

// No replacement creates a match for another, so their order does not matter. The space before
// an ideographic full stop stays.
constexpr std::pair<const char16_t *, const char16_t *> punctuationSpacing[] = {
    {u" ?", u"?"}, {u" !", u"!"}, {u" ,", u","}, {u" .", u"."}, {u" ：", u"："}, {u" ；", u"；"},
};

QString withoutSpaceBeforePunctuation(QString text)
{
    for (const auto &[spaced, tight] : punctuationSpacing)
        text.replace(QString::fromUtf16(spaced), QString::fromUtf16(tight));
    return text;
}

// The first character, a whole grapheme, in its upper-case form, which may be longer.
QString withCapitalFirstCharacter(const QString &text)
{
    const QString first = GraphemeText::prefix(text, 1);
    return first.toUpper() + text.mid(first.size());
}

} // namespace

TextPolisher::TextPolisher(const SettingsStore &settingsStore)
    : m_settingsStore(settingsStore)
{
}

QString TextPolisher::polish(const QString &text) const
{
    QString result = text.simplified();
    if (m_settingsStore.settings().useSmartPunctuation)
        result = withoutSpaceBeforePunctuation(std::move(result));
    if (m_settingsStore.settings().autoCapitalize && !result.isEmpty())
        result = withCapitalFirstCharacter(result);
    return result;
}
