#pragma once

#include "dashboard/DashboardWindowState.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"

#include "core/UserDefaults.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// Holds a network report back until released.
class DiagnosticsGate : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void released();
};

// One scene's dashboard: its state over services that answer at once, signed out. Result
// feedback can be asked about one record, whose network report then waits for
// releaseDiagnostics() while holdDiagnostics is set.
struct DashboardWorld
{
    DashboardWorld();

    void releaseDiagnostics() { Q_EMIT m_diagnosticsGate.released(); }

    QTemporaryDir folder;
    UserDefaults defaults;
    DictionaryDraftRuntimeStore draft;
    std::optional<ResultFeedbackContext> feedbackContext;
    bool holdDiagnostics = false;
    std::unique_ptr<DashboardWindowState> state;

private:
    QCoro::Task<ResultFeedbackFlow::Diagnostics> diagnostics();

    DiagnosticsGate m_diagnosticsGate;
};
