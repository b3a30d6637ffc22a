#include "core/NotificationCenter.h"
#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

TEST(NotificationCenterTest, ObserversHearTheirNameOnTheirContextsThread)
{
    QObject context;
    QList<QVariantMap> heard;
    QList<bool> onMainThread;
    NotificationCenter::defaultCenter().observe(NotificationName::flowConnectivityRestored, &context,
                                                [&](const QVariantMap &userInfo) {
                                                    heard.append(userInfo);
                                                    onMainThread.append(QThread::currentThread() == context.thread());
                                                });
    NotificationCenter::defaultCenter().post(NotificationName::flowRetryFailedToast);
    NotificationCenter::defaultCenter().post(NotificationName::flowConnectivityRestored, {{QStringLiteral("k"), 1}});
    std::thread poster([] { NotificationCenter::defaultCenter().post(NotificationName::flowConnectivityRestored); });
    poster.join();
    QCoreApplication::processEvents(); // delivers the queued call from the other thread
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard[0].value(QStringLiteral("k")).toInt(), 1);
    EXPECT_EQ(onMainThread, (QList<bool>{true, true}));
}
