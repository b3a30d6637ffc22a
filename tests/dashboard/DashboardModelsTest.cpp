#include "dashboard/DashboardWindowCloseInterceptionController.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dashboard/DictionaryTerm.h"
#include "dashboard/RodaMessage.h"
#include "dashboard/SectionOffsetStore.h"
#include "dashboard/SidebarRoute.h"

#include "core/HotwordReplacement.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

TEST(DashboardModelsTest, EachRefusedRequestReachesOnlyTheReceiversConnectedThen)
{
    DashboardWindowCloseInterceptionController controller;
    EXPECT_FALSE(controller.shouldInterceptSettingsWindowClose);
    EXPECT_FALSE(controller.shouldInterceptAppTermination);

    QSignalSpy closes(&controller, &DashboardWindowCloseInterceptionController::settingsWindowCloseRequestSubject);
    Q_EMIT controller.settingsWindowCloseRequestSubject();
    Q_EMIT controller.settingsWindowCloseRequestSubject();
    QSignalSpy terminations(&controller, &DashboardWindowCloseInterceptionController::appTerminationRequestSubject);
    Q_EMIT controller.appTerminationRequestSubject();

    EXPECT_EQ(closes.count(), 2);
    EXPECT_EQ(terminations.count(), 1);
    // Nothing is kept for a receiver that comes later.
    QSignalSpy late(&controller, &DashboardWindowCloseInterceptionController::settingsWindowCloseRequestSubject);
    EXPECT_EQ(late.count(), 0);
}

TEST(DashboardModelsTest, TheDraftStartsEmptyAndWhiteSpaceCountsAsADraft)
{
    DictionaryDraftRuntimeStore store;
    QSignalSpy changes(&store, &DictionaryDraftRuntimeStore::draftTextChanged);
    EXPECT_TRUE(store.draftText().isEmpty());
    store.setDraftText(QStringLiteral(" "));
    store.setDraftText(QStringLiteral(" "));
    store.setDraftText(QString());
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[0][0].toString(), QStringLiteral(" "));
    EXPECT_EQ(changes[1][0].toString(), QString());
}

TEST(DashboardModelsTest, ATermTakesTheServerIdAndTheFirstNonBlankText)
{
    const QUuid local = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
    const struct
    {
        HotwordReplacement replacement;
        DictionaryTerm term;
    } cases[] = {
        {{local, QStringLiteral("srv-1"), QStringLiteral("a"), QStringLiteral(" Vendral\n"), HotwordSource::automatic},
         {QStringLiteral("srv-1"), QStringLiteral("Vendral"), DictionaryTerm::Source::automatic, true}},
        {{local, std::nullopt, QStringLiteral(" original "), QStringLiteral(" \t"), HotwordSource::manual},
         {QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"), QStringLiteral("original"), DictionaryTerm::Source::manual,
          false}},
    };
    for (const auto &example : cases)
        EXPECT_EQ(DictionaryTerm::fromReplacement(example.replacement), example.term);
}

TEST(DashboardModelsTest, RoutesReadOnlyTheirExactRawValues)
{
    ASSERT_EQ(sidebarroute::allCases().size(), 6);
    for (SidebarRoute route : sidebarroute::allCases())
        EXPECT_EQ(sidebarroute::fromRawValue(sidebarroute::rawValue(route)), route);
    EXPECT_EQ(sidebarroute::fromRawValue(QStringLiteral("persona")), std::nullopt);
    EXPECT_EQ(sidebarroute::fromRawValue(QStringLiteral("Home")), std::nullopt);
    EXPECT_EQ(sidebarroute::fromRawValue(QStringLiteral("style")), SidebarRoute::style);
    EXPECT_EQ(sidebarroute::titleKey(SidebarRoute::style), QStringLiteral("roda_dashboard_nav_personas"));
    EXPECT_EQ(sidebarroute::primaryRoutes(),
              (QList<SidebarRoute>{SidebarRoute::home, SidebarRoute::dictionary, SidebarRoute::style}));
}

TEST(DashboardModelsTest, RowsDifferingInOneFlagAreUnequalAndHashApart)
{
    const RodaMessage row{QUuid::createUuid(),
                          QStringLiteral("Today"),
                          QStringLiteral("9:41 AM"),
                          QStringLiteral("hello"),
                          std::nullopt,
                          false,
                          false,
                          false,
                          false,
                          true};
    RodaMessage failed = row;
    failed.isSuccessful = false;
    RodaMessage emptyRequest = row;
    emptyRequest.requestID = QString();
    EXPECT_NE(row, failed);
    EXPECT_NE(qHash(row), qHash(failed));
    // An empty request id is not the same as none.
    EXPECT_NE(row, emptyRequest);
    EXPECT_NE(qHash(row), qHash(emptyRequest));
}

TEST(DashboardModelsTest, PruningKeepsOnlyTheOffsetsOfListedDays)
{
    SectionOffsetStore store;
    store.offsetsByID.insert(QStringLiteral("A"), {QStringLiteral("A"), 10, QStringLiteral("A")});
    store.offsetsByID.insert(QStringLiteral("B"), {QStringLiteral("B"), 90, QStringLiteral("B")});
    store.prune({QStringLiteral("B"), QStringLiteral("C")});
    EXPECT_EQ(store.offsetsByID.keys(), QStringList{QStringLiteral("B")});
    EXPECT_EQ(store.offsetsByID.value(QStringLiteral("B")).minY, 90);
}
