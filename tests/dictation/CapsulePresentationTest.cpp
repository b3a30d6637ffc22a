#include "dictation/CapsulePresentation.h"

#include "tests/dictation/CoordinatorFixture.h"

#include "core/Localization.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <limits>

#include <gtest/gtest.h>

namespace {

using SegmentStyle = RecordingPreviewSegmentStyle;

// An application whose process has ended: its executable was read, and no process runs it.
RunningApplication ended(const QString &name)
{
    RunningApplication application;
    application.processIdentifier = std::numeric_limits<qint32>::max() - 7;
    application.localizedName = name;
    application.executablePath = QStringLiteral("/usr/bin/") + name;
    return application;
}

RunningApplication running(const QString &name, qint32 processIdentifier)
{
    RunningApplication application;
    application.processIdentifier = processIdentifier;
    application.localizedName = name;
    return application;
}

class CapsulePresentationTest : public CoordinatorTest
{
protected:
    CapsulePresentation &presentation() { return coordinator().presentation(); }

    QList<QPair<QString, SegmentStyle>> segments() const
    {
        QList<QPair<QString, SegmentStyle>> result;
        for (const RecordingPreviewSegment &segment : recordingViewModel.previewSegments())
            result.append({segment.text, segment.style});
        return result;
    }
};

TEST(CapsulePresentationLivenessTest, AnApplicationRunsWhileItsProcessRunsItsExecutable)
{
    RunningApplication self;
    self.processIdentifier = qint32(QCoreApplication::applicationPid());
    self.executablePath = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    EXPECT_TRUE(CapsulePresentation::isRunning(self));

    RunningApplication reused = self;
    reused.executablePath = QStringLiteral("/usr/bin/some-other-program");
    EXPECT_FALSE(CapsulePresentation::isRunning(reused));
    EXPECT_FALSE(CapsulePresentation::isRunning(ended(QStringLiteral("gone"))));

    RunningApplication unknown;
    unknown.processIdentifier = 4242;
    EXPECT_TRUE(CapsulePresentation::isRunning(unknown));
}

TEST_F(CapsulePresentationTest, TargetIsTheDictationsOwnApplicationThenTheRememberedThenTheFrontmost)
{
    const RunningApplication own = running(QStringLiteral("own"), 11);
    const RunningApplication remembered = running(QStringLiteral("remembered"), 22);
    const RunningApplication front = running(QStringLiteral("front"), 33);
    struct Case
    {
        const char *name;
        std::optional<RunningApplication> offered;
        std::optional<RunningApplication> remembered;
        std::optional<RunningApplication> frontmost;
        std::optional<RunningApplication> expected;
        std::optional<RunningApplication> rememberedAfter;
    };
    const Case cases[] = {
        {"own wins over a remembered newer one", own, remembered, front, own, remembered},
        {"no own: the remembered one", std::nullopt, remembered, front, remembered, remembered},
        {"own ended: the remembered one", ended(QStringLiteral("own")), remembered, front, remembered, remembered},
        {"both ended: the frontmost, remembered", ended(QStringLiteral("own")), ended(QStringLiteral("remembered")), front, front,
         front},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state().previousActiveApplication = c.remembered;
        windows.frontmost = c.frontmost;
        EXPECT_EQ(presentation().resolveTargetApplication(c.offered), c.expected);
        EXPECT_EQ(state().previousActiveApplication, c.rememberedAfter);
    }
}

TEST_F(CapsulePresentationTest, PreviewSegmentIsTheTrimmedTextAndOnlyPolishedTextBecomesThePreview)
{
    recordingViewModel.setPreviewText(QStringLiteral("earlier"));

    presentation().setPreviewSegment(QStringLiteral("  hello there \n"), SegmentStyle::committed);
    EXPECT_EQ(segments(), (QList<QPair<QString, SegmentStyle>>{{QStringLiteral("hello there"), SegmentStyle::committed}}));
    EXPECT_EQ(recordingViewModel.streamingText(), QStringLiteral("hello there"));
    EXPECT_EQ(recordingViewModel.previewText(), QStringLiteral("earlier"));

    presentation().setPreviewSegment(QStringLiteral("Hello there."), SegmentStyle::polished);
    EXPECT_EQ(recordingViewModel.previewText(), QStringLiteral("Hello there."));

    presentation().setPreviewSegment(QStringLiteral(" \n "), SegmentStyle::interim);
    EXPECT_TRUE(segments().isEmpty());
    EXPECT_TRUE(recordingViewModel.streamingText().isEmpty());
    EXPECT_EQ(recordingViewModel.previewText(), QStringLiteral("Hello there."));
}

TEST_F(CapsulePresentationTest, RestyleAndAppendUseTheLiveTextAndDoNothingWithoutIt)
{
    presentation().restyleStreamingPreview(SegmentStyle::committed);
    presentation().appendStreamingTextSegment(SegmentStyle::committed);
    EXPECT_TRUE(segments().isEmpty());

    presentation().setPreviewSegment(QStringLiteral("first part"), SegmentStyle::interim);
    const QUuid interimID = recordingViewModel.previewSegments().first().id;
    presentation().restyleStreamingPreview(SegmentStyle::committed);
    EXPECT_EQ(segments(), (QList<QPair<QString, SegmentStyle>>{{QStringLiteral("first part"), SegmentStyle::committed}}));
    EXPECT_NE(recordingViewModel.previewSegments().first().id, interimID);

    recordingViewModel.setStreamingText(QStringLiteral(" second part "));
    presentation().appendStreamingTextSegment(SegmentStyle::interim);
    EXPECT_EQ(segments(),
              (QList<QPair<QString, SegmentStyle>>{{QStringLiteral("first part"), SegmentStyle::committed},
                                                   {QStringLiteral("second part"), SegmentStyle::interim}}));
}

TEST_F(CapsulePresentationTest, PillsFollowTheSettingsAndTheSoundServersDevices)
{
    audioDevices.plug(FakeAudioDeviceSystem::input(1, QStringLiteral("Built-in Microphone"), QStringLiteral("builtin")));
    audioDevices.plug(FakeAudioDeviceSystem::input(2, QStringLiteral("Roda System Audio"), QStringLiteral("loopback")));
    audioDevices.setDefaultInput(1);

    changeSettings([](VozoZovurido &settings) {
        settings.preferredAudioInput = AudioInputSource::systemAudio;
        settings.streamingPreviewMode = StreamingPreviewMode::streaming;
    });
    presentation().refreshAudioSourcePills();
    QStringList titles;
    for (const RecordingStatusPill &pill : recordingViewModel.pills())
        titles.append(pill.title);
    EXPECT_EQ(
        titles,
        (QStringList{localizedString(QStringLiteral("app_system_audio_not_active")),
                     localizedString(QStringLiteral("app_select_flow_system_audio_in_settings")), QStringLiteral("Streaming")}));

    audioDevices.setDefaultInput(2);
    changeSettings([](VozoZovurido &settings) { settings.streamingPreviewMode = StreamingPreviewMode::disabled; });
    presentation().refreshAudioSourcePills();
    ASSERT_EQ(recordingViewModel.pills().size(), 1);
    EXPECT_EQ(recordingViewModel.pills().first().title, localizedString(QStringLiteral("settings_audio_source_system_audio")));
}

} // namespace
