#include "usage/ResultFeedbackContext.h"

bool operator==(const ResultFeedbackContext &a, const ResultFeedbackContext &b)
{
    return a.historyID == b.historyID && a.transcriptText == b.transcriptText && a.sessionID == b.sessionID
        && a.requestID == b.requestID && a.appName == b.appName && a.timestamp == b.timestamp && a.logsText == b.logsText
        && a.logs.size() == b.logs.size();
}
