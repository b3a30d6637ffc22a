#include "tools/view-gallery/CapsuleScenes.h"

#include "tools/view-gallery/DesktopBackdrop.h"
#include "tools/view-gallery/SceneRegistry.h"

#include "overlays/RecordingViewModel.h"
#include "ui/overlays/RecordingStatusView.h"

#include <functional>

namespace {

using Phase = MeetingOverlayState::Phase;

// The capsule's view, as large as its panel, near the bottom of a piece of desktop; `drive` puts
// the model in its state before the view is made.
GalleryShot capsuleShot(const std::function<void(RecordingViewModel &)> &drive)
{
    auto model = std::make_shared<RecordingViewModel>();
    drive(*model);
    auto backdrop = std::make_unique<DesktopBackdrop>(QSize(360, 150));
    auto *view = new RecordingStatusView(*model);
    view->resize(240, 110);
    backdrop->place(view, QPoint(60, 24));
    return GalleryShot{model, std::move(backdrop), nullptr};
}

void addDictationScene(SceneRegistry &registry, const QString &state, std::function<void(RecordingViewModel &)> drive)
{
    registry.add(QStringLiteral("recording-capsule"), state, [drive] { return capsuleShot(drive); });
}

void addMeetingScene(SceneRegistry &registry, const QString &state, Phase phase,
                     std::function<void(RecordingViewModel &, MeetingOverlayState &)> drive = nullptr)
{
    registry.add(QStringLiteral("meeting-capsule"), state, [phase, drive] {
        return capsuleShot([phase, drive](RecordingViewModel &model) {
            MeetingOverlayState overlay;
            overlay.phase = phase;
            overlay.appName = QStringLiteral("Video Call");
            overlay.windowTitle = QStringLiteral("Weekly sync");
            if (drive)
                drive(model, overlay);
            model.setMeetingOverlay(overlay);
        });
    });
}

RecordingViewModel::Handler nothing()
{
    return [] {};
}

void addDictationScenes(SceneRegistry &registry)
{
    addDictationScene(registry, QStringLiteral("idle"), [](RecordingViewModel &) {});
    addDictationScene(registry, QStringLiteral("idle-caution"), [](RecordingViewModel &model) {
        model.setPills({{QUuid::createUuid(), QStringLiteral("System audio is off"),
                         QStringLiteral("waveform.badge.exclamationmark"), RecordingStatusPillStyle::caution}});
    });
    addDictationScene(registry, QStringLiteral("listening"),
                      [](RecordingViewModel &model) { model.setStatus(RecordingStatus::listening()); });
    addDictationScene(registry, QStringLiteral("listening-preview"), [](RecordingViewModel &model) {
        model.setStatus(RecordingStatus::listening());
        model.setStreamingText(QStringLiteral("Let's move the design review to Thursday afternoon, and then, after that"));
    });
    addDictationScene(registry, QStringLiteral("transcribing"),
                      [](RecordingViewModel &model) { model.setStatus(RecordingStatus::transcribing()); });
    addDictationScene(registry, QStringLiteral("polishing"),
                      [](RecordingViewModel &model) { model.setStatus(RecordingStatus::polishing()); });
    addDictationScene(registry, QStringLiteral("task-processing"),
                      [](RecordingViewModel &model) { model.setStatus(RecordingStatus::taskProcessing()); });
    addDictationScene(registry, QStringLiteral("error"), [](RecordingViewModel &model) {
        model.setStatus(RecordingStatus::error(QStringLiteral("No network connection")));
    });
    addDictationScene(registry, QStringLiteral("hands-free"), [](RecordingViewModel &model) {
        model.setStatus(RecordingStatus::listening());
        model.setStreamingText(QStringLiteral("请把这份季度报告发给大家"));
        model.setHandsFreeActive(true, nothing());
    });
    addDictationScene(registry, QStringLiteral("persona"), [](RecordingViewModel &model) {
        model.setActivePersona(PersonaDisplay{QStringLiteral("Translator"), QStringLiteral("globe")});
    });
}

void addMeetingScenes(SceneRegistry &registry)
{
    addMeetingScene(registry, QStringLiteral("connecting"), Phase::connecting);
    addMeetingScene(registry, QStringLiteral("streaming"), Phase::streaming,
                    [](RecordingViewModel &model, MeetingOverlayState &overlay) {
                        overlay.primaryText = QStringLiteral("Weekly sync");
                        overlay.secondaryText = QStringLiteral("so the plan for next week is");
                        model.meetingStopHandler = nothing();
                    });
    addMeetingScene(registry, QStringLiteral("summarizing"), Phase::summarizing,
                    [](RecordingViewModel &model, MeetingOverlayState &) { model.meetingStopHandler = nothing(); });
    addMeetingScene(registry, QStringLiteral("completed"), Phase::completed,
                    [](RecordingViewModel &model, MeetingOverlayState &) {
                        model.meetingOpenSummaryHandler = nothing();
                        model.meetingOpenNotesHandler = nothing();
                        model.meetingOpenTranscriptHandler = nothing();
                        model.meetingChatHandler = nothing();
                    });
    addMeetingScene(registry, QStringLiteral("stopped"), Phase::stopped);
    addMeetingScene(registry, QStringLiteral("error"), Phase::error, [](RecordingViewModel &, MeetingOverlayState &overlay) {
        overlay.primaryText = QStringLiteral("The meeting could not be transcribed");
    });
}

} // namespace

void addCapsuleScenes(SceneRegistry &registry)
{
    addDictationScenes(registry);
    addMeetingScenes(registry);
}
