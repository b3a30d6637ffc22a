#include "speech/ASRStreamingContextPayload.h"

#include "orv/OrvJSONCodingError.h"

#include <gtest/gtest.h>

namespace {

ASRStreamingContextPayload full()
{
    ASRStreamingContextPayload payload;
    payload.appName = QStringLiteral("Editor");
    payload.appBundleID = QStringLiteral("org.editor");
    payload.windowTitle = QStringLiteral("Draft");
    payload.selectedText = QStringLiteral("sel");
    payload.cursorBeforeText = QStringLiteral("before");
    payload.cursorAfterText = QStringLiteral("after");
    payload.clipboardText = QStringLiteral("clip");
    payload.screenText = QStringLiteral("screen");
    payload.systemInfo = ASRStreamingContextSystemInfo{QStringLiteral("14.1"), std::nullopt, QStringLiteral("Mac14,2")};
    return payload;
}

} // namespace

TEST(StreamingContextPayloadTest, MergeTakesThePresentFieldsOfTheUpdateAndTheSystemBlockWhole)
{
    ASRStreamingContextPayload title;
    title.windowTitle = QStringLiteral("Other");
    ASRStreamingContextPayload expected = full();
    expected.windowTitle = QStringLiteral("Other");
    EXPECT_EQ(full().merging(title), expected);

    ASRStreamingContextPayload system;
    system.systemInfo = ASRStreamingContextSystemInfo{};
    system.systemInfo->machine = QStringLiteral("arm64");
    EXPECT_EQ(full().merging(system).systemInfo, system.systemInfo) << "the first block's fields are not kept";
}

TEST(StreamingContextPayloadTest, DeltaHoldsOnlyFieldsTheUploadedPayloadLacks)
{
    EXPECT_TRUE(full().delta(full()).isEmpty());
    EXPECT_EQ(full().delta({}), full());

    ASRStreamingContextPayload uploaded;
    uploaded.appName = QStringLiteral("Old name");
    uploaded.clipboardText = QString();
    uploaded.systemInfo = ASRStreamingContextSystemInfo{};
    ASRStreamingContextPayload expected = full();
    expected.appName.reset();
    expected.clipboardText.reset();
    expected.systemInfo.reset();
    EXPECT_EQ(full().delta(uploaded), expected) << "a changed value of a sent field, even an empty one, is not sent again";
}

TEST(StreamingContextPayloadTest, EmptinessSummaryAndEncoding)
{
    ASRStreamingContextPayload blankSystem;
    blankSystem.systemInfo = ASRStreamingContextSystemInfo{};
    EXPECT_TRUE(blankSystem.isEmpty());
    EXPECT_EQ(blankSystem.logSummary(),
              QStringLiteral("app_name=0 app_bundle_id=0 window_title=0 selected_text=0 "
                             "cursor_before_text=0 cursor_after_text=0 clipboard_text=0 "
                             "screen_text=0 system_info=0"));
    EXPECT_EQ(blankSystem.toJson(), (QJsonObject{{"system_info", QJsonObject()}}));

    ASRStreamingContextPayload text;
    text.appName = QStringLiteral("微信");
    text.selectedText = QStringLiteral("e\u0301👍🏽");
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(text.logSummary(),
              QStringLiteral("app_name=2 app_bundle_id=0 window_title=0 selected_text=2 "
                             "cursor_before_text=0 cursor_after_text=0 clipboard_text=0 "
                             "screen_text=0 system_info=0"))
        << "sizes in user-perceived characters, never the text";
    EXPECT_EQ(text.toJson(), (QJsonObject{{"app_name", "微信"}, {"selected_text", "e\u0301👍🏽"}}));
}

TEST(StreamingContextPayloadTest, DecodingReadsBackAndRefusesNonText)
{
    EXPECT_EQ(ASRStreamingContextPayload::fromJson(full().toJson()), full());
    EXPECT_EQ(ASRStreamingContextPayload::fromJson({{"app_name", QJsonValue::Null}}), ASRStreamingContextPayload{});
    EXPECT_THROW(ASRStreamingContextPayload::fromJson({{"app_name", 3}}), OrvJSONCodingError);
    EXPECT_THROW(ASRStreamingContextPayload::fromJson({{"system_info", "x"}}), OrvJSONCodingError);
}
