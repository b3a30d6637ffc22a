#include "ui/dashboard/feedback/ResultFeedbackSheetRules.h"

#include "core/GraphemeText.h"

#include <algorithm>
#include <cmath>

namespace resultfeedbacksheet {

namespace {

constexpr qreal minimumTextHeight = 34;
constexpr qreal maximumTextHeight = 104;

} // namespace

qreal transcriptTextHeight(const QString &trimmedTranscript, qreal measuredHeight)
{
    if (trimmedTranscript.isEmpty())
        return minimumTextHeight;
    // NaN falls through to the smallest height.
    const qreal height = std::ceil(measuredHeight) + 8 + 22;
    if (!(height > minimumTextHeight))
        return minimumTextHeight;
    return std::min(height, maximumTextHeight);
}

qreal transcriptCardHeight(qreal textHeight)
{
    return textHeight + 44;
}

qreal feedbackEditorHeight(qreal cardHeight)
{
    return std::max<qreal>(98, 250 - cardHeight);
}

bool showsFeedbackLimitWarning(const Texts &texts)
{
    return GraphemeText::count(texts.feedback) > feedbackLimit;
}

bool showsIdealResultLimitWarning(const Texts &texts)
{
    return texts.didEditIdealResult && GraphemeText::count(texts.idealResult) > idealResultLimit;
}

bool isSendDisabled(const Texts &texts, bool isSubmitting)
{
    return texts.feedback.trimmed().isEmpty() || showsFeedbackLimitWarning(texts) || showsIdealResultLimitWarning(texts)
        || isSubmitting;
}

} // namespace resultfeedbacksheet
