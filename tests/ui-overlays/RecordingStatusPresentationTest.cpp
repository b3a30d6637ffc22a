#include "ui/overlays/RecordingStatusPresentation.h"
#include "ui/overlays/CapsuleTextFitting.h"
#include "ui/overlays/RecordingPalette.h"

#include "core/Localization.h"
#include "overlays/RecordingViewModel.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <functional>

using namespace RecordingStatusPresentation;

namespace {

const QString triangle = QStringLiteral("exclamationmark.triangle.fill");

RecordingStatusPill pill(QString title, RecordingStatusPillStyle style, std::optional<QString> symbol = std::nullopt)
{
    return {QUuid::createUuid(), std::move(title), std::move(symbol), style};
}

RecordingPreviewSegment segment(QString text)
{
    return {QUuid::createUuid(), std::move(text), RecordingPreviewSegmentStyle::committed};
}

QString localizedText(const char *key)
{
    return localizedString(QLatin1String(key));
}

struct Case
{
    const char *name;
    std::function<void(RecordingViewModel &)> setUp;
    QColor accent;
    std::optional<QString> warning;
    std::optional<QString> persona;
    QString text;
};

void expectShows(const Case &c)
{
    SCOPED_TRACE(c.name);
    RecordingViewModel model;
    c.setUp(model);
    EXPECT_EQ(accentColor(model), c.accent);
    EXPECT_EQ(warningSymbolName(model), c.warning);
    EXPECT_EQ(personaSymbolName(model), c.persona);
    EXPECT_EQ(statusText(model), c.text);
}

TEST(RecordingStatusPresentationTest, ShowsEachStatusWithItsAccentIndicatorAndText)
{
    const auto status = [](RecordingStatus s) { return [s](RecordingViewModel &m) { m.setStatus(s); }; };
    const Case cases[] = {
        {"idle with a hint", [](RecordingViewModel &m) { m.setHintText(QStringLiteral("  Hold Ctrl\n\n to   talk ")); },
         RecordingPalette::grey(), std::nullopt, std::nullopt, QStringLiteral("Hold Ctrl to talk")},
        {"listening", status(RecordingStatus::listening()), RecordingPalette::green(), std::nullopt, std::nullopt,
         localizedText("recording_status_listening")},
        {"transcribing", status(RecordingStatus::transcribing()), RecordingPalette::purple(), std::nullopt, std::nullopt,
         localizedText("recording_status_transcribing")},
        {"polishing", status(RecordingStatus::polishing()), RecordingPalette::purple(), std::nullopt, std::nullopt,
         localizedText("recording_status_polishing")},
        {"task processing", status(RecordingStatus::taskProcessing()), RecordingPalette::purple(), std::nullopt, std::nullopt,
         localizedText("recording_status_task_processing")},
        {"error", status(RecordingStatus::error(QStringLiteral("Network\n\n  down "))), RecordingPalette::red(), triangle,
         std::nullopt, QStringLiteral("Network down")},
        {"error without a message", status(RecordingStatus::error(QString())), RecordingPalette::red(), triangle, std::nullopt,
         localizedText("recording_status_error_fallback")},
    };
    for (const Case &c : cases)
        expectShows(c);
}

TEST(RecordingStatusPresentationTest, IdleFallsBackFromTheHintToTheHotkeyPromptToTheSetHotkeyPrompt)
{
    RecordingViewModel model;
    model.setHintText(QStringLiteral(" \n "));
    model.setHotkeyDisplay(QStringLiteral(" Fn "));
    const QString prompt = statusText(model);
    EXPECT_EQ(prompt, localizedFormat(QStringLiteral("recording_status_idle_hold_to_talk_format"), {QStringLiteral("Fn")}));
    EXPECT_TRUE(prompt.contains(QStringLiteral("Fn")));
    EXPECT_NE(prompt, localizedFormat(QStringLiteral("recording_status_idle_hold_to_talk_format"), {QStringLiteral(" Fn ")}));

    model.setHotkeyDisplay(QStringLiteral("  "));
    EXPECT_EQ(statusText(model), localizedText("recording_status_idle_set_hotkey"));
}

TEST(RecordingStatusPresentationTest, ACautionPillCountsOnlyWhileIdle)
{
    const auto pills = [](QList<RecordingStatusPill> list, RecordingStatus status = RecordingStatus::idle()) {
        return [list, status](RecordingViewModel &m) {
            m.setPills(list);
            m.setStatus(status);
        };
    };
    const auto normal = pill(QStringLiteral("Microphone"), RecordingStatusPillStyle::normal, QStringLiteral("mic.fill"));
    const auto caution = pill(QStringLiteral("System audio\n off"), RecordingStatusPillStyle::caution,
                              QStringLiteral("waveform.badge.exclamationmark"));
    const auto bare = pill(QStringLiteral("No input"), RecordingStatusPillStyle::caution);
    const Case cases[] = {
        {"the first caution pill, with its symbol", pills({normal, caution, bare}), RecordingPalette::amber(),
         QStringLiteral("waveform.badge.exclamationmark"), std::nullopt, QStringLiteral("System audio off")},
        {"a caution pill without a symbol", pills({bare}), RecordingPalette::amber(), triangle, std::nullopt,
         QStringLiteral("No input")},
        {"only normal pills", pills({normal}), RecordingPalette::grey(), std::nullopt, std::nullopt,
         localizedText("recording_status_hold_fn_to_speak_release_to")},
        {"a caution pill while listening", pills({caution}, RecordingStatus::listening()), RecordingPalette::green(),
         std::nullopt, std::nullopt, localizedText("recording_status_listening")},
    };
    for (const Case &c : cases)
        expectShows(c);

    RecordingViewModel model;
    model.setPills({normal, caution});
    EXPECT_EQ(cautionPill(model), caution);
    model.setStatus(RecordingStatus::listening());
    EXPECT_EQ(cautionPill(model), std::nullopt);
}

TEST(RecordingStatusPresentationTest, ThePersonaSymbolGivesWayToWarnings)
{
    const PersonaDisplay persona{QStringLiteral("Translator"), QStringLiteral("globe")};
    const auto with = [persona](RecordingStatus status, QList<RecordingStatusPill> pills = {}) {
        return [=](RecordingViewModel &m) {
            m.setActivePersona(persona);
            m.setStatus(status);
            m.setPills(pills);
        };
    };
    const Case cases[] = {
        {"idle", with(RecordingStatus::idle()), RecordingPalette::grey(), std::nullopt, QStringLiteral("globe"),
         localizedText("recording_status_hold_fn_to_speak_release_to")},
        {"polishing", with(RecordingStatus::polishing()), RecordingPalette::purple(), std::nullopt, QStringLiteral("globe"),
         localizedText("recording_status_polishing")},
        {"error", with(RecordingStatus::error(QStringLiteral("Failed"))), RecordingPalette::red(), triangle, std::nullopt,
         QStringLiteral("Failed")},
        {"caution", with(RecordingStatus::idle(), {pill(QStringLiteral("Muted"), RecordingStatusPillStyle::caution)}),
         RecordingPalette::amber(), triangle, std::nullopt, QStringLiteral("Muted")},
    };
    for (const Case &c : cases)
        expectShows(c);
}

TEST(RecordingStatusPresentationTest, SegmentsComeBeforeThePreviewTextAndItBeforeTheStreamedText)
{
    RecordingViewModel model;
    model.setStatus(RecordingStatus::listening());
    model.setStreamingText(QStringLiteral("streamed"));
    EXPECT_EQ(previewDisplayText(model), QStringLiteral("streamed"));
    model.setPreviewText(QStringLiteral(" settled\ntext "));
    EXPECT_EQ(previewDisplayText(model), QStringLiteral("settled text"));
    model.setPreviewSegments({segment(QStringLiteral("one ")), segment(QStringLiteral("two")), segment(QStringLiteral("三"))});
    EXPECT_EQ(previewDisplayText(model), QStringLiteral("one two三"));
    EXPECT_EQ(statusText(model), QStringLiteral("one two三"));

    // A blank preview text still wins over the streamed text: the line is the status label.
    model.setPreviewSegments({});
    model.setPreviewText(QStringLiteral("  \n "));
    EXPECT_EQ(previewDisplayText(model), QString());
    EXPECT_EQ(statusText(model), localizedText("recording_status_listening"));
}

// Words after `mark` that fill `maxWidth` so that no further character of the same width fits:
// in "中中中" + mark + words, the longest tail that fits starts at the mark.
QString textWhoseTailStartsAt(const QString &mark, qreal maxWidth, QString *words)
{
    const QFontMetricsF metrics(capsuleTextFont());
    *words = QStringLiteral("然");
    while (metrics.horizontalAdvance(mark + *words + QStringLiteral("后")) <= maxWidth)
        *words += QStringLiteral("后");
    return QStringLiteral("中中中中中") + mark + *words;
}

TEST(RecordingStatusPresentationTest, ALongPreviewShowsItsTailWithoutLeadingPunctuation)
{
    QString words;
    const QString text = textWhoseTailStartsAt(QStringLiteral("，"), previewTailWidth, &words);
    RecordingViewModel model;
    model.setStatus(RecordingStatus::transcribing());
    model.setPreviewText(text);
    EXPECT_EQ(statusText(model), words);
}

TEST(RecordingStatusPresentationTest, HandsFreeShowsOnlyAShortTailOfThePreviewWhateverTheStatus)
{
    const QString sentence = QStringLiteral("Please send the quarterly report to everyone");
    RecordingViewModel model;
    model.setHandsFreeActive(true, nullptr);
    model.setStatus(RecordingStatus::error(QStringLiteral("Failed")));
    EXPECT_EQ(statusText(model), QString()) << "no preview, no text";
    EXPECT_EQ(accentColor(model), RecordingPalette::red());
    EXPECT_EQ(warningSymbolName(model), triangle);

    model.setStatus(RecordingStatus::listening());
    model.setStreamingText(sentence);
    const QString tail = statusText(model);
    EXPECT_EQ(tail, tailFittedText(sentence, false, handsFreeTailWidth));
    EXPECT_TRUE(sentence.endsWith(tail));
    EXPECT_LE(measuredCapsuleTextWidth(tail), handsFreeTailWidth + 1);
    EXPECT_LT(tail.size(), tailFittedText(sentence, false, previewTailWidth).size());
}

TEST(RecordingStatusPresentationTest, AHandsFreeTailStartingAtPunctuationShowsNothing)
{
    QString words;
    const QString text = textWhoseTailStartsAt(QStringLiteral("、"), handsFreeTailWidth, &words);
    RecordingViewModel model;
    model.setStatus(RecordingStatus::listening());
    model.setHandsFreeActive(true, nullptr);
    model.setPreviewText(text);
    EXPECT_EQ(statusText(model), QString());
    model.setPreviewText(words);
    EXPECT_EQ(statusText(model), words);
}

TEST(RecordingStatusPresentationTest, CancellingHandsFreeRunsTheModelsHandlerIfItHasOne)
{
    RecordingViewModel model;
    cancelHandsFree(model); // no handler: nothing happens
    int cancelled = 0;
    model.setHandsFreeActive(true, [&cancelled] { ++cancelled; });
    cancelHandsFree(model);
    EXPECT_EQ(cancelled, 1);
}

} // namespace
