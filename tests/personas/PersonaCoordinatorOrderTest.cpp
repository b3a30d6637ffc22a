#include "personas/PersonaOrder.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct Entry
{
    const char *id;
    std::optional<qint64> index;
    bool isBuiltin = false;
    std::optional<QString> builtinKey = std::nullopt;
};

PersonaConfig persona(const Entry &entry)
{
    PersonaConfig result;
    result.id = QString::fromLatin1(entry.id);
    result.personaIndex = entry.index;
    result.isBuiltin = entry.isBuiltin;
    result.builtinKey = entry.builtinKey;
    return result;
}

TEST(PersonaOrderTest, BuiltinFirstThenAscendingIndexWithoutIndexLastAndTiesInServiceOrder)
{
    struct Case
    {
        const char *name;
        std::vector<Entry> given;
        QStringList expected;
    };
    const Case cases[] = {
        {"built-in personas before custom ones",
         {{"c1", 0}, {"boss", 3, true}, {"c2", 1}, {"default", 0, true}},
         {"default", "boss", "c1", "c2"}},
        {"ascending index in each group",
         {{"c5", 5}, {"c-1", -1}, {"c3", 3}, {"translator", 1, true}, {"default", 0, true}},
         {"default", "translator", "c-1", "c3", "c5"}},
        {"no index after every index, ties keep the service order",
         {{"none1", std::nullopt},
          {"two-a", 2},
          {"max", std::numeric_limits<qint64>::max()},
          {"two-b", 2},
          {"none2", std::nullopt}},
         {"two-a", "two-b", "none1", "max", "none2"}},
        {"a custom persona with a catalogue id or a built-in key is built-in",
         {{"c0", 0},
          {"translator", 9},
          {"keyed", 8, false, QStringLiteral("partner")},
          {"blank-key", -5, false, QStringLiteral(" \n")}},
         {"keyed", "translator", "blank-key", "c0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<PersonaConfig> given;
        for (const Entry &entry : c.given)
            given.append(persona(entry));
        QStringList ids;
        for (const PersonaConfig &sorted : PersonaOrder::sorted(given))
            ids.append(sorted.id);
        EXPECT_EQ(ids, c.expected);
    }
}

} // namespace
