#include "input/output/VoiceCommandParser.h"

#include <gtest/gtest.h>

TEST(VoiceCommandParserTest, FindsInstructionsWithAndWithoutASelection)
{
    struct Case
    {
        const char *transcript;
        bool hasSelection;
        std::optional<VoiceCommand> expected;
    };
    const auto command = [](const char *instruction, bool isTask) {
        return std::optional<VoiceCommand>(VoiceCommand{QString::fromUtf8(instruction), isTask});
    };
    const Case cases[] = {
        // With a selection every transcript is an instruction; a leading wake word is stripped.
        {"嘿罗达，翻译成英文", true, command("翻译成英文", false)},
        {"  hey 罗达: make it shorter \n", true, command("make it shorter", false)},
        {"HI罗达、、 改成正式语气", true, command("改成正式语气", false)},
        {"罗达\u3000润色一下", true, command("润色一下", false)},
        {"嗨 罗达！？", true, std::nullopt},
        {"罗达", true, std::nullopt},
        {"  翻译成英文。 ", true, command("翻译成英文。", false)},
        // The wake word counts only at the start.
        {"请把罗达换成名字", true, command("请把罗达换成名字", false)},
        // Without a selection only the wake word makes a command, a task for the agent.
        {"HEY 罗达：写一封邮件", false, command("写一封邮件", true)},
        {"Hey罗达,open the notes", false, command("open the notes", true)},
        {"罗达。", false, std::nullopt},
        {"写一封邮件", false, std::nullopt},
        {"hello 罗达 写一封邮件", false, std::nullopt},
        {" \n\t ", false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.transcript);
        const std::optional<VoiceCommand> parsed = VoiceCommandParser::parse(QString::fromUtf8(c.transcript), c.hasSelection);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->instruction.toStdString(), c.expected->instruction.toStdString());
            EXPECT_EQ(parsed->isWakeWordTask, c.expected->isWakeWordTask);
        }
    }
}
