#include "core/FeedbackTelemetryStore.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QDateTime recordedAt()
{
    return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10), Qt::UTC);
}

QJsonArray exported(const FeedbackTelemetryStore::Export &result)
{
    return QJsonDocument::fromJson(result.json.value_or(QString()).toUtf8()).array();
}

} // namespace

TEST(FeedbackTelemetryStoreTest, KeepsTheNewest120EventsInOrder)
{
    FeedbackTelemetryStore store(&recordedAt);
    for (int i = 1; i <= 200; ++i)
        store.record(QStringLiteral("ws"), QString::number(i));
    const QList<FeedbackTelemetryStore::Event> events = store.events();
    ASSERT_EQ(events.size(), 120);
    EXPECT_EQ(events.first().name, QStringLiteral("81"));
    EXPECT_EQ(events.last().name, QStringLiteral("200"));
    EXPECT_EQ(events.first().timestamp, QStringLiteral("2024-05-06T07:08:09.010Z"));
}

TEST(FeedbackTelemetryStoreTest, CutsMessagesAndExtraValuesAt500Characters)
{
    FeedbackTelemetryStore store(&recordedAt);
    const QString emoji = QStringLiteral("👍🏽");   // two code points, one character
    const QString accented = QStringLiteral("e\u0301"); // two code points, one character
    store.record(QStringLiteral("ws"), QStringLiteral("exact"), QString(500, QLatin1Char('a')));
    store.record(QStringLiteral("ws"), QStringLiteral("over"), QString(501, QLatin1Char('a')));
    store.record(QStringLiteral("ws"), QStringLiteral("clusters"), emoji.repeated(300),
                 QMap<QString, QString>{{QString(600, QLatin1Char('k')), accented.repeated(501)},
                                        {QStringLiteral("short"), QStringLiteral("v")}});

    const QList<FeedbackTelemetryStore::Event> events = store.events();
    EXPECT_EQ(events[0].message->size(), 500);
    EXPECT_EQ(events[1].message->size(), 500);
    EXPECT_EQ(*events[2].message, emoji.repeated(300)) << "300 characters stay whole whatever their code points";
    EXPECT_EQ(events[2].extra->value(QString(600, QLatin1Char('k'))), accented.repeated(500)) << "keys are not cut";
    EXPECT_EQ(events[2].extra->value(QStringLiteral("short")), QStringLiteral("v"));
}

TEST(FeedbackTelemetryStoreTest, ExportSelectsTheNewestEventsAndClearsOnRequest)
{
    FeedbackTelemetryStore store(&recordedAt);
    EXPECT_EQ(store.exportJSON(false, 60, 12000).json, std::nullopt);
    for (int i = 1; i <= 10; ++i)
        store.record(QStringLiteral("network"), QString::number(i), QStringLiteral("path /a/b"));

    EXPECT_EQ(store.exportJSON(false, 0, 12000).count, 0);
    EXPECT_FALSE(store.exportJSON(false, 0, 12000).json);

    const FeedbackTelemetryStore::Export all = store.exportJSON(false, 60, 12000);
    EXPECT_EQ(all.count, 10);
    EXPECT_TRUE(all.json->contains(QStringLiteral("\"path /a/b\""))) << "no escaped slash";
    EXPECT_FALSE(all.json->contains(QStringLiteral("extra"))) << "absent optionals write no key";

    const FeedbackTelemetryStore::Export lastThree = store.exportJSON(true, 3, 12000);
    ASSERT_EQ(lastThree.count, 3);
    EXPECT_EQ(exported(lastThree)[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("8"));
    EXPECT_TRUE(store.events().isEmpty()) << "clearing empties every stored event";
}

TEST(FeedbackTelemetryStoreTest, ExportDropsOldestEventsUntilTheBudgetFits)
{
    FeedbackTelemetryStore store(&recordedAt);
    for (int i = 1; i <= 5; ++i)
        store.record(QStringLiteral("ws"), QString::number(i), QString(100, QLatin1Char('x')));
    const int oneEvent = int(store.exportJSON(false, 1, 100000).json->toUtf8().size());

    const FeedbackTelemetryStore::Export fitted = store.exportJSON(false, 60, oneEvent * 2 + 1);
    EXPECT_EQ(fitted.count, 2);
    EXPECT_LE(fitted.json->toUtf8().size(), oneEvent * 2 + 1);
    EXPECT_EQ(exported(fitted)[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("5"));

    const FeedbackTelemetryStore::Export tiny = store.exportJSON(false, 60, 10);
    EXPECT_EQ(tiny.count, 1) << "one event is returned even over the budget";
    EXPECT_EQ(exported(tiny)[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("5"));
}

TEST(FeedbackTelemetryStoreTest, EventsRoundTripThroughJson)
{
    const FeedbackTelemetryStore::Event full{QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("n"), QStringLiteral("m"),
                                             QMap<QString, QString>{{QStringLiteral("k"), QStringLiteral("v")}}};
    EXPECT_EQ(FeedbackTelemetryStore::Event::fromJson(full.toJson()), full);
    const FeedbackTelemetryStore::Event bare{QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("n"), std::nullopt,
                                             std::nullopt};
    EXPECT_EQ(FeedbackTelemetryStore::Event::fromJson(bare.toJson()), bare);
    EXPECT_FALSE(FeedbackTelemetryStore::Event::fromJson(QJsonObject{{QStringLiteral("timestamp"), QStringLiteral("t")}}));
}

// What a report carried is dropped after it went out; events recorded while it was on its way
// stay, also when older events fell out of the store meanwhile.
TEST(FeedbackTelemetryStoreTest, RemovingUpToAMarkKeepsLaterEvents)
{
    struct Case
    {
        const char *name;
        int before;
        int after;
        QStringList kept;
    };
    const Case cases[] = {
        {"nothing later", 3, 0, {}},
        {"two later", 3, 2, {QStringLiteral("a1"), QStringLiteral("a2")}},
        {"only later ones stored", 2, 120, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FeedbackTelemetryStore store(&recordedAt);
        for (int i = 1; i <= c.before; ++i)
            store.record(QStringLiteral("ws"), QStringLiteral("b%1").arg(i));
        const quint64 mark = store.recordedCount();
        for (int i = 1; i <= c.after; ++i)
            store.record(QStringLiteral("ws"), QStringLiteral("a%1").arg(i));
        store.removeEventsRecordedBefore(mark);
        QStringList names;
        for (const FeedbackTelemetryStore::Event &event : store.events())
            names.append(event.name);
        if (c.after == 120)
            EXPECT_EQ(names.size(), 120);
        else
            EXPECT_EQ(names, c.kept);
    }
}
