#include "ui/dashboard/history/DashboardDialogCard.h"
#include "ui/dashboard/history/HistoryActionMenuPlacement.h"
#include "ui/dashboard/history/HistoryActiveSection.h"
#include "ui/dashboard/history/HistoryEmptyState.h"
#include "ui/dashboard/history/HistoryRetryHint.h"
#include "ui/dashboard/history/HistoryRowActions.h"

#include "core/LocalizationManager.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using historyrowactions::Action;

constexpr double unplaced = std::numeric_limits<double>::infinity();

TEST(HistoryRulesTest, MenuOpensBelowTheButtonInsideThePanelAndUpwardsOnlyWhenItMust)
{
    struct Case
    {
        const char *name;
        QRectF anchor;
        QSizeF container;
        QPointF centre;
    };
    // The button's 28 x 28 square decides, whatever the anchor's size.
    for (const Case &c : {
             Case{"below, overhanging the button by 8", {572, 0, 28, 28}, {700, 400}, {600 - 62, 28 + 6 + 40}},
             Case{"near the leading edge: kept 70 in", {0, 0, 28, 28}, {600, 400}, {70, 74}},
             Case{"past the trailing edge: kept 8 in", {590, 0, 28, 28}, {600, 400}, {530, 74}},
             Case{"bigger anchor, same square", {566, -6, 40, 40}, {700, 400}, {538, 74}},
             Case{"no room below, room above: opens upwards", {572, 300, 28, 28}, {600, 360}, {530, 300 - 6 - 40}},
             Case{"no room either way: clamped inside", {572, 40, 28, 28}, {600, 100}, {530, 100 - 40 - 8}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(historymenu::historyActionMenuPosition(c.anchor, c.container), c.centre);
    }
    // The pinned header's menu always opens below, unclamped.
    EXPECT_EQ(historymenu::pinnedHistoryActionMenuPosition({572, 40, 28, 28}, {600, 60}), QPointF(530, 40 + 28 + 46));
}

TEST(HistoryRulesTest, ActiveSectionIsTheLowestOnePastTheThresholdElseTheTopmost)
{
    const HistoryHeaderMetrics metrics{.stickyTop = 20};
    EXPECT_EQ(historyactivesection::threshold(metrics, false), 20);
    const qreal pinned = historyactivesection::threshold(metrics, true);
    EXPECT_EQ(pinned, 20 + 44);

    struct Case
    {
        const char *name;
        QList<MessageOffset> offsets;
        std::optional<QString> label;
    };
    const auto at = [](const char *label, double y) {
        return MessageOffset{QString::fromLatin1(label), y, QString::fromLatin1(label)};
    };
    for (const Case &c : {
             Case{"10, 44 and 45 below the sticky top",
                  {at("a", 20 + 10), at("b", 20 + 44), at("c", 20 + 45)},
                  QStringLiteral("b")},
             Case{"order does not matter", {at("c", 20 + 45), at("b", 20 + 44), at("a", 20 + 10)}, QStringLiteral("b")},
             Case{"all lower: the topmost", {at("b", 300), at("a", 120)}, QStringLiteral("a")},
             Case{"unplaced sections are ignored", {at("a", unplaced), at("b", 30)}, QStringLiteral("b")},
             Case{"nothing placed: none", {at("a", unplaced)}, std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(historyactivesection::resolveActiveSectionLabel(c.offsets, pinned), c.label);
    }
}

TEST(HistoryRulesTest, NetworkHintMatchesKnownPhrasesAndKeywordsIgnoringCaseAndBlanks)
{
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    struct Case
    {
        const char *text;
        bool network;
    };
    for (const Case &c : {
             Case{"  Request failed: NETWORK TIMEOUT  \n", true},
             Case{"NETWORK UNAVAILABLE. TAP TO RETRY.", true},
             Case{"  network disconnected. please reconnect.", true},
             Case{"Network unavailable. Click to retry", true}, // the localised phrase
             Case{"识别失败：网络超时", true},
             Case{"网络不可用，点击可重试", true},
             Case{"The Internet connection appears offline: not connected to the internet", true},
             Case{"server error 500", false},
             Case{"networks are fun", false},
             Case{"", false},
             Case{" \n\t ", false},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(historyretryhint::isNetworkErrorText(QString::fromUtf8(c.text)), c.network);
        EXPECT_EQ(historyretryhint::retryHintText(QString::fromUtf8(c.text)),
                  c.network ? QStringLiteral("Network problem. Click to retry")
                            : QStringLiteral("Transcription failed. Click to retry"));
    }
}

TEST(HistoryRulesTest, RowOffersEachActionWhereTheRecordAllowsIt)
{
    RodaMessage successful{.text = QStringLiteral("hello"), .isSuccessful = true};
    RodaMessage blocked{.isRiskBlocked = true, .isSuccessful = true};
    RodaMessage failed{.text = QStringLiteral("network timeout"), .isTranscribeFailure = true, .canRetry = true};
    RodaMessage unretryable{.text = QStringLiteral("failed"), .isTranscribeFailure = true};
    struct Case
    {
        const char *name;
        RodaMessage message;
        bool canOfferFeedback;
        QList<Action> bar;
        QList<Action> menu;
    };
    for (const Case &c : {
             Case{"successful",
                  successful,
                  true,
                  {Action::copy, Action::feedback, Action::remove},
                  {Action::feedback, Action::copy, Action::remove}},
             Case{"withheld: no copy anywhere",
                  blocked,
                  true,
                  {Action::feedback, Action::remove},
                  {Action::feedback, Action::remove}},
             Case{"retryable failure: copy only in the menu",
                  failed,
                  true,
                  {Action::feedback, Action::remove},
                  {Action::feedback, Action::copy, Action::retry, Action::remove}},
             Case{"failure that cannot be retried",
                  unretryable,
                  true,
                  {Action::feedback, Action::remove},
                  {Action::feedback, Action::copy, Action::remove}},
             Case{"no feedback data: no feedback anywhere",
                  successful,
                  false,
                  {Action::copy, Action::remove},
                  {Action::copy, Action::remove}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(historyrowactions::barActions(c.message, c.canOfferFeedback), c.bar);
        EXPECT_EQ(historyrowactions::contextMenuActions(c.message, c.canOfferFeedback), c.menu);
    }
    EXPECT_EQ(historyrowactions::actionBarWidth({24, 24, 24}), 164);
    EXPECT_EQ(historyrowactions::actionBarWidth({24, 24}), 104);
    EXPECT_EQ(historyrowactions::actionBarWidth({23.2, 0}), 80); // an empty title measures 0; rounded up
}

TEST(HistoryRulesTest, EmptyStateSplitsTheBodyAroundTheHotkey)
{
    using Segments = HistoryEmptyState::Segments;
    const QString body = QStringLiteral("Hold fn and speak; fn again stops");
    EXPECT_EQ(HistoryEmptyState::emptyStateHotkeySegments(body, QStringLiteral(" fn ")),
              (Segments{QStringLiteral("Hold"), QStringLiteral("fn"), QStringLiteral("and speak; fn again stops")}));
    EXPECT_EQ(HistoryEmptyState::emptyStateHotkeySegments(body, QStringLiteral("  ")), std::nullopt);
    EXPECT_EQ(HistoryEmptyState::emptyStateHotkeySegments(body, QStringLiteral("FN")), std::nullopt); // case counts
    EXPECT_EQ(HistoryEmptyState::emptyStateHotkeySegments(body, QStringLiteral("Right Ctrl")), std::nullopt);
}

TEST(HistoryRulesTest, BatchMessageCarriesTheCountOnlyWithASelection)
{
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    for (qint64 none : {qint64(0), qint64(-3)})
        EXPECT_EQ(historydialogs::batchDeletionMessage(none), QStringLiteral("Deleted records can't be recovered."));
    EXPECT_EQ(historydialogs::batchDeletionMessage(3), QStringLiteral("3 records selected. Deleted records can't be recovered."));
}

} // namespace
