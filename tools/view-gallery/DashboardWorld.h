#pragma once

#include "dashboard/DashboardWindowState.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"

#include "core/UserDefaults.h"

#include <QTemporaryDir>

#include <memory>

// One scene's dashboard: its window state over services that answer at once, signed out, in
// English, its delays on the event loop.
struct DashboardWorld
{
    using FeedbackContext = std::function<std::optional<ResultFeedbackContext>(const QUuid &historyID)>;

    // Without a feedback context no record can be rated.
    explicit DashboardWorld(FeedbackContext feedbackContext = {});

    QTemporaryDir folder;
    UserDefaults defaults;
    DictionaryDraftRuntimeStore draft;
    std::unique_ptr<DashboardWindowState> state;
};
