#include "tests/support/WaitLimit.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every picture the gallery must draw. A view added to the gallery adds its states here.
const QStringList expectedPictures = {
    QStringLiteral("auth-gate-empty.png"),
    QStringLiteral("auth-gate-filled.png"),
    QStringLiteral("auth-gate-login-disabled.png"),
    QStringLiteral("auth-gate-login-enabled.png"),
    QStringLiteral("auth-gate-sending.png"),
    QStringLiteral("auth-gate-counting-down.png"),
    QStringLiteral("auth-gate-error-shown.png"),
    QStringLiteral("auth-gate-agreement-prompt.png"),
    QStringLiteral("auth-plain-text-field-empty.png"),
    QStringLiteral("auth-plain-text-field-with-placeholder.png"),
    QStringLiteral("auth-plain-text-field-with-text.png"),
    QStringLiteral("auth-plain-text-field-composing.png"),
    QStringLiteral("user-agreements-overlay-alone.png"),
    QStringLiteral("hotkey-capture-field-idle-combination.png"),
    QStringLiteral("hotkey-capture-field-idle-modifier-only.png"),
    QStringLiteral("hotkey-capture-field-idle-fn.png"),
    QStringLiteral("hotkey-capture-field-idle-not-set.png"),
    QStringLiteral("hotkey-capture-field-recording.png"),
    QStringLiteral("hotkey-capture-field-modifier-held.png"),
    QStringLiteral("hotkey-capture-field-combination-held.png"),
    QStringLiteral("hotkey-capture-field-fn-held.png"),
    QStringLiteral("multiline-text-view-placeholder.png"),
    QStringLiteral("multiline-text-view-with-text.png"),
    QStringLiteral("multiline-text-view-composing.png"),
    QStringLiteral("multiline-text-view-tinted-scrollbar.png"),
    QStringLiteral("symbol-set-all.png"),
    QStringLiteral("persona-toast-one-line.png"),
    QStringLiteral("persona-toast-two-lines.png"),
    QStringLiteral("hands-free-toast-generic.png"),
    QStringLiteral("hands-free-toast-generic-long.png"),
    QStringLiteral("hands-free-toast-result.png"),
    QStringLiteral("hands-free-toast-generic-hover.png"),
    QStringLiteral("recording-capsule-idle.png"),
    QStringLiteral("recording-capsule-idle-caution.png"),
    QStringLiteral("recording-capsule-listening.png"),
    QStringLiteral("recording-capsule-listening-preview.png"),
    QStringLiteral("recording-capsule-transcribing.png"),
    QStringLiteral("recording-capsule-polishing.png"),
    QStringLiteral("recording-capsule-task-processing.png"),
    QStringLiteral("recording-capsule-error.png"),
    QStringLiteral("recording-capsule-hands-free.png"),
    QStringLiteral("recording-capsule-persona.png"),
    QStringLiteral("meeting-capsule-connecting.png"),
    QStringLiteral("meeting-capsule-streaming.png"),
    QStringLiteral("meeting-capsule-summarizing.png"),
    QStringLiteral("meeting-capsule-completed.png"),
    QStringLiteral("meeting-capsule-stopped.png"),
    QStringLiteral("meeting-capsule-error.png"),
    QStringLiteral("status-menu-no-personas.png"),
    QStringLiteral("status-menu-unknown-active-id.png"),
    QStringLiteral("status-menu-builtin-active.png"),
    QStringLiteral("status-menu-blank-symbol-active.png"),
    QStringLiteral("settings-host-signed-out.png"),
    QStringLiteral("settings-host-agreement-prompt.png"),
    QStringLiteral("settings-host-onboarding-incomplete.png"),
    QStringLiteral("settings-host-dashboard.png"),
    QStringLiteral("settings-host-loading.png"),
    QStringLiteral("settings-host-authorizing.png"),
    QStringLiteral("settings-page-advanced-hidden.png"),
    QStringLiteral("settings-page-advanced-shown.png"),
    QStringLiteral("hotkey-settings-rows-idle.png"),
    QStringLiteral("hotkey-settings-rows-capturing.png"),
    QStringLiteral("hotkey-settings-rows-conflict.png"),
    QStringLiteral("hotkey-settings-rows-disabled.png"),
    QStringLiteral("hotkey-settings-rows-registration-failed.png"),
    QStringLiteral("hotkey-token-field-tokens.png"),
    QStringLiteral("hotkey-token-field-fn-or-shortcut.png"),
    QStringLiteral("hotkey-token-field-recording.png"),
    QStringLiteral("hotkey-token-field-switched-off.png"),
    QStringLiteral("hotkey-token-field-unavailable.png"),
    QStringLiteral("hotkey-tooltip-right.png"),
    QStringLiteral("hotkey-tooltip-top.png"),
    QStringLiteral("hotkey-tooltip-bottom.png"),
    QStringLiteral("hotkey-tooltip-top-flipped-below.png"),
    QStringLiteral("settings-switch-on.png"),
    QStringLiteral("settings-switch-off.png"),
    QStringLiteral("update-prompt-offer-recommended.png"),
    QStringLiteral("update-prompt-offer-forced.png"),
    QStringLiteral("update-prompt-downloading.png"),
    QStringLiteral("update-prompt-failed.png"),
    QStringLiteral("update-prompt-failed-forced.png"),
    QStringLiteral("update-prompt-installed.png"),
    QStringLiteral("update-prompt-installing.png"),
    QStringLiteral("update-prompt-restart-offered.png"),
    QStringLiteral("update-prompt-restart-offered-forced.png"),
    QStringLiteral("account-panel-account.png"),
    QStringLiteral("account-panel-settings.png"),
    QStringLiteral("account-panel-about.png"),
    QStringLiteral("account-panel-about-explanation.png"),
    QStringLiteral("account-delete-confirmation-empty.png"),
    QStringLiteral("account-delete-confirmation-wrong-digits.png"),
    QStringLiteral("account-delete-confirmation-sending.png"),
    QStringLiteral("account-delete-confirmation-error.png"),
    QStringLiteral("account-card-loading.png"),
    QStringLiteral("account-card-authorizing.png"),
    QStringLiteral("account-card-signed-out.png"),
    QStringLiteral("account-card-signed-in.png"),
    QStringLiteral("about-card-no-update.png"),
    QStringLiteral("about-card-checking.png"),
    QStringLiteral("about-card-update-available.png"),
    QStringLiteral("about-card-update-downloading.png"),
    QStringLiteral("optimization-plan-row-on.png"),
    QStringLiteral("optimization-plan-row-off.png"),
    QStringLiteral("optimization-plan-row-loading.png"),
    QStringLiteral("optimization-plan-row-unknown.png"),
    QStringLiteral("optimization-plan-sheet-shown.png"),
    QStringLiteral("dashboard-window-home.png"),
    QStringLiteral("dashboard-window-settings-panel.png"),
    QStringLiteral("dashboard-window-help.png"),
    QStringLiteral("dashboard-window-points-ledger.png"),
    QStringLiteral("dashboard-window-dialog-behind-settings.png"),
    QStringLiteral("dashboard-window-unsaved-draft-over-settings.png"),
    QStringLiteral("dashboard-window-new-user-prompt.png"),
    QStringLiteral("dashboard-window-result-feedback.png"),
    QStringLiteral("dashboard-window-history-delete.png"),
    QStringLiteral("dashboard-window-batch-delete.png"),
    QStringLiteral("dashboard-window-dictionary-edit.png"),
    QStringLiteral("dashboard-window-dictionary-delete.png"),
    QStringLiteral("dashboard-window-persona-delete.png"),
    QStringLiteral("dashboard-window-optimization-plan-prompt.png"),
    QStringLiteral("dashboard-window-persona-save-error.png"),
    QStringLiteral("dashboard-window-permission-warning.png"),
    QStringLiteral("dashboard-window-toasts-together.png"),
    QStringLiteral("dashboard-sidebar-home.png"),
    QStringLiteral("dashboard-sidebar-dictionary.png"),
    QStringLiteral("dashboard-sidebar-style.png"),
    QStringLiteral("dashboard-sidebar-points-shown.png"),
    QStringLiteral("dashboard-sidebar-settings-open.png"),
    QStringLiteral("dashboard-sidebar-help-open.png"),
    QStringLiteral("dashboard-toast-home.png"),
    QStringLiteral("dashboard-toast-retry.png"),
    QStringLiteral("dashboard-toast-two-lines.png"),
    QStringLiteral("dashboard-toast-dictionary-success.png"),
    QStringLiteral("dashboard-toast-dictionary-error.png"),
    QStringLiteral("dashboard-toast-permission-accessibility.png"),
    QStringLiteral("dashboard-toast-permission-microphone.png"),
    QStringLiteral("home-page-zh.png"),
    QStringLiteral("home-page-en.png"),
    QStringLiteral("home-page-zh-stats-folded.png"),
    QStringLiteral("home-page-en-stats-folded.png"),
    QStringLiteral("home-page-long-persona-name.png"),
    QStringLiteral("home-page-zh-long-persona-name.png"),
    QStringLiteral("result-feedback-sheet-empty.png"),
    QStringLiteral("result-feedback-sheet-filled.png"),
    QStringLiteral("result-feedback-sheet-ideal-editor-open.png"),
    QStringLiteral("result-feedback-sheet-sending.png"),
    QStringLiteral("result-feedback-sheet-warning.png"),
    QStringLiteral("history-panel-empty.png"),
    QStringLiteral("history-panel-one-day.png"),
    QStringLiteral("history-panel-several-days.png"),
    QStringLiteral("history-panel-batch-mode.png"),
    QStringLiteral("history-panel-menu-open.png"),
    QStringLiteral("history-panel-loading-more.png"),
    QStringLiteral("history-pinned-header-menu-open.png"),
    QStringLiteral("history-row-successful.png"),
    QStringLiteral("history-row-hovered.png"),
    QStringLiteral("history-row-anomaly.png"),
    QStringLiteral("history-row-withheld.png"),
    QStringLiteral("history-row-retry-network.png"),
    QStringLiteral("history-row-retry-default.png"),
    QStringLiteral("history-row-not-kept.png"),
    QStringLiteral("history-row-command-failed.png"),
    QStringLiteral("history-row-selectable.png"),
    QStringLiteral("history-row-selected.png"),
    QStringLiteral("history-dialog-delete-record.png"),
    QStringLiteral("history-dialog-clear-history.png"),
    QStringLiteral("history-dialog-batch-delete.png"),
    QStringLiteral("ledger-sheet-loading.png"),
    QStringLiteral("ledger-sheet-empty.png"),
    QStringLiteral("ledger-sheet-several-pages.png"),
    QStringLiteral("ledger-sheet-loading-next-page.png"),
    QStringLiteral("ledger-sheet-error.png"),
    QStringLiteral("help-sheet-empty.png"),
    QStringLiteral("help-sheet-filled.png"),
    QStringLiteral("help-sheet-over-limit.png"),
    QStringLiteral("help-sheet-sending.png"),
    QStringLiteral("help-sheet-sent.png"),
    QStringLiteral("help-sheet-failed.png"),
    QStringLiteral("help-sheet-qr-zoomed.png"),
    QStringLiteral("persona-page-built-in-selected.png"),
    QStringLiteral("persona-page-custom-selected.png"),
    QStringLiteral("persona-page-editor-open.png"),
    QStringLiteral("persona-editor-icon-grid-own-symbol-selected.png"),
    QStringLiteral("persona-list-active-and-shortcut-chips.png"),
    QStringLiteral("persona-delete-confirmation-shown.png"),
    QStringLiteral("onboarding-landing-default.png"),
    QStringLiteral("onboarding-microphone-not-granted.png"),
    QStringLiteral("onboarding-microphone-granted.png"),
    QStringLiteral("onboarding-accessibility-not-granted.png"),
    QStringLiteral("onboarding-accessibility-granted.png"),
    QStringLiteral("onboarding-hotkey-idle.png"),
    QStringLiteral("onboarding-hotkey-fn-held.png"),
    QStringLiteral("onboarding-hotkey-capturing.png"),
    QStringLiteral("onboarding-hotkey-custom.png"),
    QStringLiteral("onboarding-hotkey-refused.png"),
    QStringLiteral("onboarding-hotkey-invalid.png"),
    QStringLiteral("onboarding-hotkey-too-many-keys.png"),
    QStringLiteral("onboarding-practice-empty.png"),
    QStringLiteral("onboarding-practice-with-text.png"),
    QStringLiteral("onboarding-controls-all.png"),
    QStringLiteral("onboarding-video-card-no-clip.png"),
    QStringLiteral("onboarding-video-card-still.png"),
    QStringLiteral("onboarding-video-card-playing.png"),
    QStringLiteral("new-user-welcome-empty.png"),
    QStringLiteral("new-user-welcome-valid.png"),
    QStringLiteral("new-user-welcome-too-long-unchecked.png"),
    QStringLiteral("new-user-optimization-default.png"),
    QStringLiteral("new-user-benefit-with-days.png"),
    QStringLiteral("new-user-benefit-without-days.png"),
    QStringLiteral("new-user-benefit-member.png"),
    QStringLiteral("new-user-home-guide-1034.png"),
    QStringLiteral("new-user-home-guide-700.png"),
    QStringLiteral("dictionary-page-empty.png"),
    QStringLiteral("dictionary-page-with-terms.png"),
    QStringLiteral("dictionary-page-many-terms-scrolled-to-end.png"),
    QStringLiteral("dictionary-page-searching-with-results.png"),
    QStringLiteral("dictionary-page-searching-without-results.png"),
    QStringLiteral("dictionary-page-editor-minimum-height.png"),
    QStringLiteral("dictionary-page-editor-maximum-height.png"),
    QStringLiteral("dictionary-page-over-limit-and-too-long.png"),
    QStringLiteral("dictionary-page-saving.png"),
    QStringLiteral("dictionary-page-toast-invalid-input.png"),
    QStringLiteral("dictionary-page-toast-single-term-too-long.png"),
    QStringLiteral("dictionary-page-toast-over-limit.png"),
    QStringLiteral("dictionary-term-card-hovered.png"),
    QStringLiteral("dictionary-delete-dialog-short-word.png"),
    QStringLiteral("dictionary-delete-dialog-long-word.png"),
    QStringLiteral("dictionary-edit-dialog-word.png"),
    QStringLiteral("dictionary-edit-dialog-empty.png"),
    QStringLiteral("dictionary-edit-dialog-too-long.png"),
    QStringLiteral("dictionary-unsaved-dialog-shown.png"),
    QStringLiteral("account-panel-settings-card-default.png"),
    QStringLiteral("microphone-picker-open.png"),
    QStringLiteral("mic-test-card-idle.png"),
    QStringLiteral("mic-test-card-quiet.png"),
    QStringLiteral("mic-test-card-half.png"),
    QStringLiteral("mic-test-card-full.png"),
    QStringLiteral("mic-test-card-long-name.png"),
    QStringLiteral("new-user-home-guide-low-pane-scrolls.png"),
};

// States that show a plain page of one colour on purpose.
const QStringList plainPictures = {
    QStringLiteral("settings-host-onboarding-incomplete.png"),
    QStringLiteral("settings-host-dashboard.png"),
};

bool isOneColour(const QImage &image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

} // namespace

TEST(ViewGalleryTest, DrawsEveryStateOfEveryViewToAPictureThatShowsSomething)
{
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    QProcess gallery;
    gallery.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    gallery.setProcessEnvironment(environment);
    gallery.start(QStringLiteral(VIEW_GALLERY_PROGRAM), {output.path()});
    // Every state of every view, drawn one after another: minutes on a loaded machine.
    ASSERT_TRUE(gallery.waitForFinished(5 * testsupport::waitLimitMs)) << "the gallery did not finish";
    ASSERT_EQ(gallery.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(gallery.exitCode(), 0);

    const QStringList written = QDir(output.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    QStringList expected = expectedPictures;
    expected.sort();
    EXPECT_EQ(written, expected);
    for (const QString &name : written) {
        SCOPED_TRACE(name.toStdString());
        const QImage picture(QDir(output.path()).filePath(name));
        ASSERT_FALSE(picture.isNull()) << "not a readable picture";
        if (plainPictures.contains(name))
            EXPECT_TRUE(isOneColour(picture)) << "a plain page with something on it";
        else
            EXPECT_FALSE(isOneColour(picture)) << "blank";
    }
}
