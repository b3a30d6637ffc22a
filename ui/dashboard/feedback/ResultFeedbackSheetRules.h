#pragma once

#include <QString>

// The result-feedback sheet's sizes, limits and warnings. Character counts are grapheme clusters;
// a trimmed text loses its leading and trailing white space and line breaks.
namespace resultfeedbacksheet {

constexpr qsizetype feedbackLimit = 300;
constexpr qsizetype idealResultLimit = 5000;

constexpr qreal sheetWidth = 560;
constexpr qreal collapsedHeight = 422;
constexpr qreal expandedHeight = 600;
// The transcript's text width: the sheet less two content paddings of 20 and two insets of 18.
constexpr qreal transcriptTextWidth = 484;

// The transcript text area's height for its trimmed text, given the height that text measures at
// transcriptTextWidth (ignored for an empty text): 34 to 104 points.
qreal transcriptTextHeight(const QString &trimmedTranscript, qreal measuredHeight);
// The transcript card: its text area under a 44-point title row.
qreal transcriptCardHeight(qreal textHeight);
// The comment editor takes what the transcript card leaves of 250 points, at least 98.
qreal feedbackEditorHeight(qreal cardHeight);

struct Texts
{
    QString feedback;
    QString idealResult;
    bool didEditIdealResult = false;
};

bool showsFeedbackLimitWarning(const Texts &texts);
// Only once the user has made the ideal text their own does its limit apply.
bool showsIdealResultLimitWarning(const Texts &texts);
// Sending needs a comment that is not blank, both texts within their limits (judged as typed,
// untrimmed) and no submission running.
bool isSendDisabled(const Texts &texts, bool isSubmitting);

} // namespace resultfeedbacksheet
