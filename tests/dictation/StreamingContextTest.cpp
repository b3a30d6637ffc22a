#include "tests/dictation/CoordinatorFixture.h"

#include "dictation/StreamingContext.h"
#include "dictation/StreamingPreview.h"

#include <QJsonArray>
#include <QUuid>

namespace {

QString letters(qsizetype count, QChar fill = QLatin1Char('x'))
{
    return QString(count, fill);
}

} // namespace

// The cursor update: the selection (the peeked one first) trimmed and cut to 4000 characters; the
// text before the cursor as its last 2000 and after it as its first 2000, untrimmed.
TEST(StreamingContextCursor, KeepsTheTextsNearestToTheCursor)
{
    DictationTextCursorContext around;
    around.selectedText = QStringLiteral("  from the field ");
    around.cursorBeforeText = QStringLiteral("  ") + letters(2998, QLatin1Char('b'));
    around.cursorAfterText = letters(2500, QLatin1Char('a'));

    struct Case
    {
        const char *name;
        std::optional<DictationTextCursorContext> context;
        std::optional<QString> peeked;
        std::optional<QString> selected;
        bool hasCursorTexts;
    };
    const Case cases[] = {
        {"peeked selection wins, cut", around, letters(5000), letters(4000), true},
        {"the field's selection", around, std::nullopt, QStringLiteral("from the field"), true},
        {"no field", std::nullopt, QStringLiteral("peeked"), QStringLiteral("peeked"), false},
        {"nothing", std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ASRStreamingContextPayload update = StreamingContext::makeCursorContextDelta(c.context, c.peeked);
        EXPECT_EQ(update.selectedText, c.selected);
        if (c.hasCursorTexts) {
            EXPECT_EQ(update.cursorBeforeText, letters(2000, QLatin1Char('b')));
            EXPECT_EQ(update.cursorAfterText, letters(2000, QLatin1Char('a')));
        } else {
            EXPECT_FALSE(update.cursorBeforeText || update.cursorAfterText);
        }
        EXPECT_FALSE(update.appName || update.windowTitle || update.clipboardText || update.screenText || update.systemInfo);
    }
}

TEST_F(CoordinatorTest, InitialContextNamesTheApplicationWithinItsLimits)
{
    RunningApplication application = editor();
    application.localizedName = QStringLiteral("   ");
    application.bundleIdentifier = letters(300);
    facts.locale = letters(70);

    const ASRStreamingContextPayload payload = coordinator().streamingContext().makeInitialStreamingContext(application);
    EXPECT_EQ(payload.appName, QStringLiteral("Unknown"));
    EXPECT_EQ(payload.appBundleID, letters(256));
    ASSERT_TRUE(payload.systemInfo.has_value());
    EXPECT_EQ(payload.systemInfo->localeIdentifier, letters(64));
    EXPECT_FALSE(payload.windowTitle || payload.clipboardText || payload.selectedText);

    const ASRStreamingContextPayload none = coordinator().streamingContext().makeInitialStreamingContext(std::nullopt);
    EXPECT_FALSE(none.appName || none.appBundleID);
    EXPECT_TRUE(none.systemInfo.has_value());
}

// What the recogniser receives of the user's texts: the window title, clipboard and selection,
// each within its limit; in privacy mode none of them, only the application and the machine.
TEST_F(CoordinatorTest, TheSessionReceivesTheContextUnlessInPrivacyMode)
{
    for (const bool privacy : {false, true}) {
        SCOPED_TRACE(privacy ? "privacy mode" : "normal");
        changeSettings([privacy](VozoZovurido &settings) { settings.privacyModeEnabled = privacy; });
        windows.titles.insert(editor().processIdentifier, letters(300, QLatin1Char('t')));
        pasteboard.writeText(QStringLiteral("\n\n") + letters(2500, QLatin1Char('c')));
        focusTextField(QStringLiteral("some selected words"), QStringLiteral("selected words"));
        coordinator().streaming().abortStreamingPreview(QStringLiteral("prepare_new_recording_session"));
        const QString sessionID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        state().activeRequestID = QStringLiteral("0123456789abcdef0123456789abcdef");
        state().activeDictationSessionID = sessionID;
        state().dictationTargetApplication = editor();

        coordinator().streaming().startStreamingPreview(sessionID, *state().activeRequestID);
        std::shared_ptr<Script::Connection> connection;
        const auto received = [&] {
            QJsonObject context;
            connection = recognitionScript().lastConnection();
            if (connection && connection->sessionID == sessionID)
                for (const QJsonObject &frame : connection->framesOfType(QStringLiteral("config"))) {
                    const QJsonObject update = frame[QStringLiteral("data")][QStringLiteral("context")].toObject();
                    for (auto it = update.begin(); it != update.end(); ++it)
                        context.insert(it.key(), it.value());
                }
            return context;
        };
        const QStringList expected = privacy ? QStringList{QStringLiteral("app_name"), QStringLiteral("system_info")}
                                             : QStringList{QStringLiteral("app_name"), QStringLiteral("window_title"),
                                                           QStringLiteral("clipboard_text"), QStringLiteral("selected_text")};
        ASSERT_TRUE(waitFor([&] {
            const QJsonObject context = received();
            return std::all_of(expected.begin(), expected.end(), [&](const QString &key) { return context.contains(key); });
        }));
        const QJsonObject context = received();
        if (privacy) {
            for (const char *key : {"window_title", "clipboard_text", "selected_text", "screen_text", "cursor_before_text"})
                EXPECT_FALSE(context.contains(QLatin1String(key))) << key;
        } else {
            EXPECT_EQ(context[QStringLiteral("window_title")].toString(), letters(256, QLatin1Char('t')));
            EXPECT_EQ(context[QStringLiteral("clipboard_text")].toString(), letters(2000, QLatin1Char('c')));
            EXPECT_EQ(context[QStringLiteral("selected_text")].toString(), QStringLiteral("selected words"));
        }
    }
}
