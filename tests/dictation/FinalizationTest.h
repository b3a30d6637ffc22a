#pragma once

#include "tests/dictation/CoordinatorFixture.h"
#include "tests/support/LogCapture.h"

#include "dictation/DictationRequest.h"
#include "dictation/ResultDelivery.h"
#include "dictation/ResultFinalizer.h"
#include "usage/UsageHistoryEntry.h"

#include <QStringList>

// A coordinator whose stages after recognition are driven directly: a request captured at
// key-down with the editor as its target, and what the dictation left in traces and history.
class FinalizationTest : public CoordinatorTest
{
protected:
    static DictationRequest request(const QString &requestID = QStringLiteral("req-1"),
                                    RecordingCompletionBehavior behavior = RecordingCompletionBehavior::inject);
    static ResultFinalizer::Input input(const QString &rawText, const DictationRequest &request);
    static ResultDelivery::Delivery delivery(const QString &text, const DictationRequest &request,
                                             DictationToastContext context = DictationToastContext::voice);
    // Another application that was frontmost later.
    static RunningApplication otherApplication();

    // The trace lines of one request and step, in order.
    QStringList traces(const QString &requestID, const QString &step) const;
    // Every trace line of one request, joined.
    QString allTraces(const QString &requestID) const;
    QList<UsageHistoryEntry> historyOf(const QString &requestID, UsageHistoryEntry::Kind kind) const;

    LogCapture logs;
};
