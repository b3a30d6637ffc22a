#include "input/output/TextPolisher.h"
#include "tests/input/PolishingFixture.h"

using TextPolisherTest = PolishingFixture;

TEST_F(TextPolisherTest, CleansUpAsTheSettingsAsk)
{
    struct Case
    {
        bool smartPunctuation;
        bool capitalize;
        const char *text;
        const char *polished;
    };
    const Case cases[] = {
        // White space always collapses, whatever the settings.
        {false, false, "\n\n  hello \t\t world  \r\n again\n", "hello world again"},
        {false, false, "a ,b .", "a ,b ."},
        {false, false, "", ""},
        {false, false, " \n\t ", ""},
        {true, false, "well , so it goes .", "well, so it goes."},
        {true, false, "why ? now ! 注意 ： 一 ； 二", "why? now! 注意： 一； 二"},
        {true, false, "句子 。", "句子 。"},
        {true, false, "a\t,\nb", "a, b"},
        {false, true, "hello World", "Hello World"},
        {false, true, "élan vital", "Élan vital"},
        {false, true, "ßtraße", "SStraße"},
        {false, true, "e\u0301cole", "E\u0301cole"},
        {false, true, "3 apples", "3 apples"},
        {false, true, "你好 world", "你好 world"},
        {false, true, "", ""},
        {true, true, "  so , what .", "So, what."},
    };
    const TextPolisher polisher(settingsStore);
    for (const Case &c : cases) {
        change([&](VozoZovurido &r) {
            r.useSmartPunctuation = c.smartPunctuation;
            r.autoCapitalize = c.capitalize;
        });
        EXPECT_EQ(polisher.polish(QString::fromUtf8(c.text)), QString::fromUtf8(c.polished))
            << c.text << " smart punctuation " << c.smartPunctuation << " capitalize " << c.capitalize;
    }
}
