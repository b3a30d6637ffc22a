#pragma once

#include "tests/dashboard/ManualDelayedCalls.h"

#include "dashboard/DashboardWindowState.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "ui/dashboard/DashboardSlots.h"

#include "core/UserDefaults.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A dashboard window state over services that answer at once, and slots that fill each place
// with a labelled stand-in, for the window's views on the offscreen platform.
struct DashboardWindowFixture : testing::Test
{
    DashboardWindowFixture();

    // A stand-in view named `name`, `size` big.
    static DashboardSlots::View standIn(const QString &name, QSize size = {300, 200});
    static DashboardSlots standInSlots();

    ManualDelayedCalls clock;
    DictionaryDraftRuntimeStore draft;
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    UserAuthState authState = UserAuthState::unauthenticated();
    QStringList events;
    // Whether a history record may be given result feedback: a row then offers it, and the sheet opens.
    bool offersResultFeedback = false;
    std::unique_ptr<DashboardWindowState> state;
};
