#include "ui/overlays/RecordingStatusPresentation.h"

#include "ui/overlays/CapsuleTextFitting.h"
#include "ui/overlays/RecordingPalette.h"
#include "ui/overlays/SingleLineText.h"

#include "core/Localization.h"
#include "overlays/RecordingViewModel.h"

namespace RecordingStatusPresentation {

namespace {

const QString warningTriangle = QStringLiteral("exclamationmark.triangle.fill");

QString idleText(const RecordingViewModel &model)
{
    if (!model.hintText().trimmed().isEmpty())
        return singleLineText(model.hintText());
    const QString hotkey = model.hotkeyDisplay().trimmed();
    if (!hotkey.isEmpty())
        return localizedFormat(QStringLiteral("recording_status_idle_hold_to_talk_format"), {hotkey});
    return localizedString(QStringLiteral("recording_status_idle_set_hotkey"));
}

QString progressText(const RecordingViewModel &model, const QString &fallbackKey)
{
    const QString preview = previewDisplayText(model);
    if (preview.isEmpty())
        return localizedString(fallbackKey);
    return tailFittedText(preview, true, previewTailWidth);
}

QString handsFreeText(const RecordingViewModel &model)
{
    const QString preview = previewDisplayText(model);
    if (preview.isEmpty())
        return QString();
    const QString tail = tailFittedText(preview, false, handsFreeTailWidth);
    // A tail that starts at a punctuation mark reads as a broken sentence: show nothing instead.
    return startsWithLeadingPunctuation(tail) ? QString() : tail;
}

} // namespace

QString previewDisplayText(const RecordingViewModel &model)
{
    QString joined;
    for (const RecordingPreviewSegment &segment : model.previewSegments())
        joined += segment.text;
    if (joined.isEmpty())
        joined = !model.previewText().isEmpty() ? model.previewText() : model.streamingText();
    return singleLineText(joined);
}

std::optional<RecordingStatusPill> cautionPill(const RecordingViewModel &model)
{
    if (model.status().kind != RecordingStatus::Kind::idle)
        return std::nullopt;
    for (const RecordingStatusPill &pill : model.pills()) {
        if (pill.style == RecordingStatusPillStyle::caution)
            return pill;
    }
    return std::nullopt;
}

QColor accentColor(const RecordingViewModel &model)
{
    if (cautionPill(model))
        return RecordingPalette::amber();
    switch (model.status().kind) {
    case RecordingStatus::Kind::idle:
        return RecordingPalette::grey();
    case RecordingStatus::Kind::listening:
        return RecordingPalette::green();
    case RecordingStatus::Kind::transcribing:
    case RecordingStatus::Kind::polishing:
    case RecordingStatus::Kind::taskProcessing:
        return RecordingPalette::purple();
    case RecordingStatus::Kind::error:
        return RecordingPalette::red();
    }
    return RecordingPalette::grey();
}

std::optional<QString> warningSymbolName(const RecordingViewModel &model)
{
    if (const auto pill = cautionPill(model))
        return pill->systemImage.value_or(warningTriangle);
    if (model.status().isError())
        return warningTriangle;
    return std::nullopt;
}

std::optional<QString> personaSymbolName(const RecordingViewModel &model)
{
    if (model.status().isError() || cautionPill(model) || !model.activePersona())
        return std::nullopt;
    return model.activePersona()->symbolName;
}

QString statusText(const RecordingViewModel &model)
{
    if (model.handsFreeActive())
        return handsFreeText(model);
    if (const auto pill = cautionPill(model))
        return singleLineText(pill->title);
    switch (model.status().kind) {
    case RecordingStatus::Kind::idle:
        return idleText(model);
    case RecordingStatus::Kind::listening:
        return progressText(model, QStringLiteral("recording_status_listening"));
    case RecordingStatus::Kind::transcribing:
        return progressText(model, QStringLiteral("recording_status_transcribing"));
    case RecordingStatus::Kind::polishing:
        return progressText(model, QStringLiteral("recording_status_polishing"));
    case RecordingStatus::Kind::taskProcessing:
        return progressText(model, QStringLiteral("recording_status_task_processing"));
    case RecordingStatus::Kind::error: {
        const QString &message = model.status().message;
        return message.isEmpty() ? localizedString(QStringLiteral("recording_status_error_fallback")) : singleLineText(message);
    }
    }
    return QString();
}

void cancelHandsFree(const RecordingViewModel &model)
{
    if (model.handsFreeCancelHandler())
        model.handsFreeCancelHandler()();
}

} // namespace RecordingStatusPresentation
