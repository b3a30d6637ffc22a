#include "feedback/AppEnvManager.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(AppEnvManagerTest, RunningCopiesAreCountedInAscendingOrder)
{
    const struct
    {
        const char *name;
        QString bundleIdentifier;
        QList<qint32> running;
        QMap<QString, QString> fields;
    } cases[] = {
        {"two copies",
         QStringLiteral("com.kesto.agent"),
         {900, 77},
         {{"process_id", "900"},
          {"instance_count", "2"},
          {"instance_pids", "77,900"},
          {"has_multiple_instances", "true"},
          {"bundle_id", "com.kesto.agent"}}},
        {"nothing listed",
         QStringLiteral("com.kesto.agent"),
         {},
         {{"process_id", "900"},
          {"instance_count", "1"},
          {"instance_pids", "900"},
          {"has_multiple_instances", "false"},
          {"bundle_id", "com.kesto.agent"}}},
        {"no bundle identifier",
         QString(),
         {900, 77},
         {{"process_id", "900"}, {"instance_count", "1"}, {"instance_pids", "900"}, {"has_multiple_instances", "false"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            AppEnvManager::instanceDiagnosticsFields(AppEnvManager::instanceDiagnostics(900, c.bundleIdentifier, c.running)),
            c.fields);
    }
}

TEST(AppEnvManagerTest, ThisProcessIsAmongTheRunningCopies)
{
    const InstanceDiagnostics diagnostics = AppEnvManager::currentInstanceDiagnostics();
    EXPECT_EQ(diagnostics.processID, qint32(QCoreApplication::applicationPid()));
    EXPECT_TRUE(diagnostics.instancePIDs.contains(diagnostics.processID));
    EXPECT_EQ(diagnostics.instanceCount, diagnostics.instancePIDs.size());
}
