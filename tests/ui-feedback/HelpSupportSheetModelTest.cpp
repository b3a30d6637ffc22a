#include "ui/feedback/HelpSupportSheetModel.h"
#include "ui/feedback/HelpSupportOverlay.h"
#include "ui/feedback/HelpSupportQRCodeCard.h"
#include "ui/feedback/HelpSupportQRCodeImage.h"
#include "ui/feedback/HelpSupportQRZoomOverlay.h"
#include "ui/feedback/HelpSupportSendButton.h"
#include "ui/feedback/HelpSupportSheet.h"
#include "ui/feedback/HelpSupportToast.h"
#include "ui/widgets/RodaMultilineTextView.h"

#include "tests/feedback/FeedbackFixture.h"
#include "tests/support/LogCapture.h"
#include "ui/widgets/ManualTimerSource.h"

#include "core/FeedbackTelemetryStore.h"
#include "core/Localization.h"
#include "core/LocalizationManager.h"
#include "platform/testing/FakeNetworkPathMonitor.h"
#include "platform/testing/RecordingUrlOpener.h"
#include "services/ConnectivityMonitor.h"
#include "services/NetworkDiagnosticsService.h"
#include "services/NetworkSelector.h"
#include "usage/UsageStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using devservice::DevResponse;
using Phase = HelpSupportSheetModel::SubmitPhase;
using namespace std::chrono_literals;

namespace {

NetworkPath wired()
{
    return {NetworkPath::Status::satisfied, {{QStringLiteral("eth0"), NetworkPath::InterfaceType::wiredEthernet}}};
}

const QString probePath = QStringLiteral("/agent-asr/app/version");

} // namespace

// The sheet's state over the real feedback service and diagnostics, both talking to the dev
// service; its timers move only when the test says.
class HelpSupportSheetModelTest : public FeedbackServiceTest
{
protected:
    void SetUp() override
    {
        FeedbackServiceTest::SetUp();
        monitor = std::make_unique<ConnectivityMonitor>(std::make_unique<FakeNetworkPathMonitor>(wired()));
        ASSERT_TRUE(testsupport::waitFor([this] { return monitor->isOnline(); }));
        diagnostics = std::make_unique<NetworkDiagnosticsService>(
            RodaLogger(QStringLiteral("network.diagnostics")), [this] { return url(QStringLiteral("/agent-asr")); },
            [] { return QStringLiteral("stable"); }, selector, *monitor,
            [] { return std::make_unique<FakeNetworkPathMonitor>(wired()); }, NetworkDiagnosticsService::Tools{});
        model = std::make_unique<HelpSupportSheetModel>(HelpSupportSheetModel::Services{usageStore, *feedbackService,
                                                                                        *diagnostics, telemetry, timers,
                                                                                        urlOpener, url(QString())},
                                                        [this] { ++closes; });
        signIn(QStringLiteral("user-1"));
    }

    void addHistory(int count)
    {
        for (int index = 0; index < count; ++index) {
            UsageHistoryEntry entry;
            entry.id = QUuid::createUuid();
            entry.timestamp = now.addSecs(index);
            entry.title = QStringLiteral("entry %1").arg(index);
            entry.summary = entry.title;
            usageStore.appendHistory(entry);
        }
    }

    QJsonObject sentExtra() { return reports().constLast().body.value(QStringLiteral("extra")).toObject(); }
    bool sent(int count) { return reports().size() == count && !model->isSubmitting(); }

    NetworkSelector selector;
    std::unique_ptr<ConnectivityMonitor> monitor;
    std::unique_ptr<NetworkDiagnosticsService> diagnostics;
    FeedbackTelemetryStore telemetry{[this] { return now; }};
    UsageStore usageStore{defaults, QStringLiteral("device-1")};
    ManualTimerSource timers;
    RecordingUrlOpener urlOpener;
    std::unique_ptr<HelpSupportSheetModel> model;
    int closes = 0;
};

TEST_F(HelpSupportSheetModelTest, TheTextIsCutAtThreeHundredCharactersAndBlankTextCannotBeSent)
{
    struct Case
    {
        QString typed;
        qsizetype kept;
        std::optional<QString> counter;
        bool atLimit;
        bool sendDisabled;
    };
    const QString family = QStringLiteral("👩‍👩‍👧");
    const Case cases[] = {
        {QString(), 0, std::nullopt, false, true},
        {QStringLiteral(" \n "), 3, QStringLiteral("3/300"), false, true},
        {QString(299, QLatin1Char('a')), 299, QStringLiteral("299/300"), false, false},
        {QString(300, QLatin1Char('a')), 300, QStringLiteral("300/300"), true, false},
        {QString(301, QLatin1Char('a')), 300, QStringLiteral("300/300"), true, false},
        {family.repeated(301), family.size() * 300, QStringLiteral("300/300"), true, false},
    };
    for (const Case &c : cases) {
        model->setFeedbackText(c.typed);
        EXPECT_EQ(model->feedbackText().size(), c.kept) << c.typed.size();
        EXPECT_EQ(model->counterText(), c.counter);
        EXPECT_EQ(model->counterAtLimit(), c.atLimit);
        EXPECT_EQ(model->isSendDisabled(), c.sendDisabled);
    }
    model->setFeedbackText(QStringLiteral("  "));
    model->sendFeedback();
    EXPECT_FALSE(model->isSubmitting());
    EXPECT_EQ(feedbackRequests(), 0);
}

TEST_F(HelpSupportSheetModelTest, ASendCollectsThenSubmitsThenEmptiesClosesAndHidesTheToast)
{
    addHistory(30);
    telemetry.record(QStringLiteral("ws"), QStringLiteral("error"));
    model->setFeedbackText(QStringLiteral("  it stopped  "));

    model->sendFeedback();
    EXPECT_TRUE(model->isSubmitting());
    EXPECT_TRUE(model->isSendDisabled());
    EXPECT_EQ(model->submitPhase(), Phase::collectingDiagnostics);
    ASSERT_TRUE(testsupport::waitFor([&] { return sent(1); }));

    const QJsonObject body = reports().constLast().body;
    EXPECT_EQ(body.value(QStringLiteral("comment")).toString(), QStringLiteral("it stopped"));
    EXPECT_EQ(body.value(QStringLiteral("rating")).toInt(), 5);
    EXPECT_EQ(body.value(QStringLiteral("logs")).toObject().value(QStringLiteral("entries")).toArray().size(), 25);
    EXPECT_EQ(sentExtra().value(QStringLiteral("component")).toString(), HelpSupportSheetModel::source);
    EXPECT_TRUE(sentExtra().contains(QStringLiteral("diag_probe_success")));
    EXPECT_TRUE(sentExtra().contains(QStringLiteral("instance_count")));
    EXPECT_EQ(sentExtra().value(QStringLiteral("telemetry_count")).toString(), QStringLiteral("1"));
    EXPECT_TRUE(model->feedbackText().isEmpty());
    EXPECT_EQ(model->submitPhase(), Phase::idle);
    EXPECT_TRUE(model->showToast());
    EXPECT_FALSE(telemetry.exportJSON(false, 60, 12'000).json) << "the buffer went out with the feedback";

    timers.advance(399ms);
    EXPECT_EQ(closes, 0);
    timers.advance(1ms);
    EXPECT_EQ(closes, 1);
    timers.advance(1799ms);
    EXPECT_TRUE(model->showToast());
    timers.advance(1ms);
    EXPECT_FALSE(model->showToast());
}

TEST_F(HelpSupportSheetModelTest, APrefetchedReportSkipsCollectingAndAFailedSendKeepsEverything)
{
    model->prefetchDiagnosticsIfNeeded();
    ASSERT_TRUE(testsupport::waitFor([&] { return model->cachedDiagnostics().has_value(); }));
    const qsizetype probes = service().receivedRequests(probePath).size();
    service().state().feedback().failNext(520001, QStringLiteral("rejected"));
    telemetry.record(QStringLiteral("ws"), QStringLiteral("error"));
    model->setFeedbackText(QStringLiteral("again"));

    model->sendFeedback();
    EXPECT_EQ(model->submitPhase(), Phase::submitting);
    ASSERT_TRUE(testsupport::waitFor([&] { return !model->isSubmitting(); }));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("rejected"));
    EXPECT_EQ(model->feedbackText(), QStringLiteral("again"));
    EXPECT_TRUE(telemetry.exportJSON(false, 60, 12'000).json);
    EXPECT_FALSE(model->showToast());

    model->setFeedbackText(QStringLiteral("again!"));
    EXPECT_EQ(model->errorMessage(), QStringLiteral("rejected")) << "typing keeps the error line";
    model->sendFeedback();
    EXPECT_FALSE(model->errorMessage());
    EXPECT_EQ(model->submitPhase(), Phase::submitting);
    ASSERT_TRUE(testsupport::waitFor([&] { return sent(1); }));
    EXPECT_EQ(service().receivedRequests(probePath).size(), probes) << "the report was collected once";
}

TEST_F(HelpSupportSheetModelTest, AHungDiagnosticsWaitEndsAtItsLimitAndTheSendGoesOn)
{
    service().scriptNext("GET", probePath, std::move(DevResponse::envelope().withDelay(60s)));
    model->setFeedbackText(QStringLiteral("slow network"));
    model->sendFeedback();
    ASSERT_EQ(model->submitPhase(), Phase::collectingDiagnostics);

    timers.advance(HelpSupportSheetModel::diagnosticsWaitLimit - 1ms);
    EXPECT_EQ(model->submitPhase(), Phase::collectingDiagnostics);
    model->close();
    EXPECT_EQ(closes, 1) << "the sheet closes while a send waits";
    timers.advance(1ms);
    ASSERT_TRUE(testsupport::waitFor([&] { return sent(1); }));
    EXPECT_FALSE(sentExtra().contains(QStringLiteral("diag_probe_success")));
    EXPECT_EQ(sentExtra().value(QStringLiteral("component")).toString(), HelpSupportSheetModel::source);
    EXPECT_FALSE(model->cachedDiagnostics()) << "a later send tries again";
}

TEST_F(HelpSupportSheetModelTest, AFailingProbeStillGivesAReport)
{
    service().scriptNext("GET", probePath, DevResponse::json(QJsonObject(), 500));
    model->prefetchDiagnosticsIfNeeded();
    ASSERT_TRUE(testsupport::waitFor([&] { return model->cachedDiagnostics().has_value(); }));
    EXPECT_EQ(model->cachedDiagnostics()->value(QStringLiteral("diag_probe_success")), QStringLiteral("false"));
}

TEST_F(HelpSupportSheetModelTest, ClosingDuringThePrefetchDropsItsReportAndASendOutlivesTheSheet)
{
    service().scriptNext("GET", probePath, std::move(DevResponse::envelope().withDelay(300ms)));
    model->prefetchDiagnosticsIfNeeded();
    model->cancelDiagnosticsPrefetch();

    telemetry.record(QStringLiteral("ws"), QStringLiteral("error"));
    model->setFeedbackText(QStringLiteral("bye"));
    model->sendFeedback();
    EXPECT_EQ(model->submitPhase(), Phase::collectingDiagnostics) << "no report was kept";
    model.reset();
    ASSERT_TRUE(testsupport::waitFor([&] { return reports().size() == 1; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return !telemetry.exportJSON(false, 60, 12'000).json; }));
}

TEST_F(HelpSupportSheetModelTest, TheFAQOpensInTheBrowserOnTheWebHost)
{
    model->openFAQ();
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened.constFirst().toString(),
              url(QString()).toString(QUrl::StripTrailingSlash) + QStringLiteral("/palvorin/#/faq"));
    EXPECT_FALSE(HelpSupportSheetModel::faqURL(QUrl()).isValid());
}

// The card itself over the same state, shown.
class HelpSupportSheetTest : public HelpSupportSheetModelTest
{
protected:
    void SetUp() override
    {
        HelpSupportSheetModelTest::SetUp();
        sheet = std::make_unique<HelpSupportSheet>(
            HelpSupportSheetModel::Services{usageStore, *feedbackService, *diagnostics, telemetry, timers, urlOpener,
                                            url(QString())},
            [this] { ++closes; }, [] { return std::make_unique<QNetworkAccessManager>(); });
        sheet->show();
    }

    void type(const QString &text) { Q_EMIT sheet->editor()->textChanged(text); }

    std::unique_ptr<HelpSupportSheet> sheet;
};

TEST_F(HelpSupportSheetTest, TheCounterTurnsRedAtTheLimitAndTheEditorKeepsTheCutText)
{
    EXPECT_FALSE(sheet->counter()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->sendButton()->isEnabled());
    type(QString(299, QLatin1Char('a')));
    EXPECT_EQ(sheet->counter()->text(), QStringLiteral("299/300"));
    EXPECT_EQ(sheet->counter()->palette().color(QPalette::WindowText), QColor(189, 189, 189));
    EXPECT_TRUE(sheet->sendButton()->isEnabled());
    type(QString(301, QLatin1Char('a')));
    EXPECT_EQ(sheet->editor()->text().size(), 300);
    EXPECT_EQ(sheet->counter()->text(), QStringLiteral("300/300"));
    EXPECT_EQ(sheet->counter()->palette().color(QPalette::WindowText), QColor(229, 72, 72));
}

TEST_F(HelpSupportSheetTest, TheFAQOpensThroughTheOpenerAndTheSheetClosesWhileASendRuns)
{
    sheet->faqLink()->click();
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened.constFirst(), HelpSupportSheetModel::faqURL(url(QString())));
    EXPECT_EQ(closes, 0);

    type(QStringLiteral("hello"));
    sheet->sendButton()->click();
    EXPECT_EQ(sheet->sendButton()->submitPhase(), Phase::collectingDiagnostics);
    EXPECT_FALSE(sheet->sendButton()->isEnabled());
    sheet->closeButton()->click();
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return reports().size() == 1 && !sheet->model().isSubmitting(); }));
    EXPECT_TRUE(sheet->toast()->isVisibleTo(sheet.get()));
    EXPECT_TRUE(sheet->editor()->text().isEmpty());
}

TEST_F(HelpSupportSheetTest, TheQRThumbnailsLoadFromTheWebHostAndAMissingOneStaysGrey)
{
    ASSERT_EQ(sheet->qrCards().size(), 2);
    EXPECT_EQ(sheet->qrCards()[0]->item().imageURL.path(), QStringLiteral("/palvorin/assets/qr_code/feishu.png"));
    EXPECT_EQ(sheet->qrCards()[1]->item().imageURL.path(), QStringLiteral("/palvorin/assets/qr_code/wechat.png"));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return sheet->qrCards()[0]->image()->isLoaded() && sheet->qrCards()[1]->image()->isLoaded(); }));

    QNetworkAccessManager network;
    HelpSupportQRCodeImage missing(url(QStringLiteral("/palvorin/assets/qr_code/dingtalk.png")), 38, network);
    ASSERT_TRUE(testsupport::waitFor([&] { return missing.hasFailed(); }));
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_EQ(missing.grab().toImage().pixelColor(19, 19), HelpSupportQRCodeImage::placeholderColor);
}

TEST_F(HelpSupportSheetTest, ACardShowsItsCodeEnlargedUntilTheDimmedAreaOrTheCloseButtonIsClicked)
{
    HelpSupportQRCodeCard *feishu = sheet->qrCards()[0];
    HelpSupportQRCodeCard *wechat = sheet->qrCards()[1];
    Q_EMIT feishu->pointerEntered();
    EXPECT_EQ(feishu->badgeOpacity(), 1.0);
    EXPECT_EQ(wechat->badgeOpacity(), 0.9);

    feishu->click();
    ASSERT_TRUE(sheet->zoomOverlay());
    EXPECT_EQ(sheet->zoomOverlay()->item(), feishu->item());
    EXPECT_EQ(sheet->zoomOverlay()->geometry(), sheet->rect());
    EXPECT_EQ(sheet->zoomOverlay()->panel()->size(), QSize(224, 217));
    EXPECT_EQ(sheet->zoomOverlay()->title()->text(),
              localizedString(QStringLiteral("roda_dashboard_help_sheet_qr_title_feishu")));
    Q_EMIT feishu->pointerLeft();
    EXPECT_EQ(feishu->badgeOpacity(), 1.0) << "still shown enlarged";

    HelpSupportQRZoomOverlay *zoom = sheet->zoomOverlay();
    QTest::mouseClick(zoom, Qt::LeftButton, {}, zoom->panel()->geometry().center());
    EXPECT_EQ(sheet->zoomOverlay(), zoom) << "the panel itself does nothing";
    QTest::mouseClick(zoom, Qt::LeftButton, {}, QPoint(4, zoom->height() / 2));
    EXPECT_FALSE(sheet->zoomOverlay());
    EXPECT_EQ(feishu->badgeOpacity(), 0.9);

    wechat->click();
    sheet->zoomOverlay()->closeButton()->click();
    EXPECT_FALSE(sheet->zoomOverlay());
    EXPECT_EQ(closes, 0) << "closing the code leaves the sheet";
}

TEST_F(HelpSupportSheetTest, TextsFollowTheApplicationLanguageWhileTheSheetIsOpen)
{
    const AppLanguage before = LocalizationManager::shared().language();
    type(QStringLiteral("keep me"));
    sheet->qrCards()[0]->click();
    const auto shown = [&] {
        QStringList texts;
        for (const QLabel *label : sheet->findChildren<QLabel *>())
            texts << label->text();
        texts << sheet->faqLink()->text() << sheet->editor()->configuration().placeholder << sheet->sendButton()->text();
        return texts;
    };
    for (const AppLanguage language : {AppLanguage::zhHans, AppLanguage::en}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        LocalizationManager::shared().setLanguage(language);
        for (const char *key : {"roda_dashboard_help_sheet_form_title", "roda_dashboard_help_sheet_faq_hint",
                                "roda_dashboard_help_sheet_faq_link", "roda_dashboard_help_sheet_placeholder",
                                "roda_dashboard_help_sheet_support_note", "roda_dashboard_help_sheet_support_email",
                                "roda_dashboard_common_send", "roda_dashboard_help_sheet_qr_title_feishu"}) {
            const QString expected = *localizedStringIfPresent(QString::fromLatin1(key), language);
            EXPECT_TRUE(testsupport::waitFor([&] { return shown().contains(expected); })) << key;
        }
        EXPECT_EQ(sheet->editor()->text(), QStringLiteral("keep me")) << "what the user wrote stays";
    }
    LocalizationManager::shared().setLanguage(before);
}

// The toast and the enlarged code come and go in motion; the sheet settles with each in place.
TEST_F(HelpSupportSheetTest, TheToastAndTheEnlargedCodeSettleWhereTheyBelong)
{
    type(QStringLiteral("hello"));
    sheet->sendButton()->click();
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet->model().showToast() && sheet->isSettled(); }));
    EXPECT_TRUE(sheet->toast()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->toast()->geometry().top(), 8);
    EXPECT_EQ(sheet->toast()->geometry().center().x(), sheet->rect().center().x());
    EXPECT_EQ(sheet->sendButton()->submitPhase(), Phase::idle);

    sheet->qrCards()[1]->click();
    QPointer<HelpSupportQRZoomOverlay> zoom = sheet->zoomOverlay();
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet->isSettled(); }));
    EXPECT_TRUE(zoom->isVisibleTo(sheet.get()));
    zoom->closeButton()->click();
    EXPECT_FALSE(sheet->zoomOverlay()) << "closed at once, though still fading";
    ASSERT_TRUE(testsupport::waitFor([&] { return zoom.isNull(); })) << "gone once faded out";
}

// The sheet's shadow and its toast's are drawn without a painter fight on the window.
TEST_F(HelpSupportSheetTest, TheSheetAndItsToastPaintWithoutPainterWarnings)
{
    LogCapture warnings;
    type(QStringLiteral("hello"));
    sheet->sendButton()->click();
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet->model().showToast() && sheet->isSettled(); }));
    sheet->repaint();
    EXPECT_FALSE(sheet->grab().isNull());
    for (const LogCapture::Entry &entry : warnings.entries())
        EXPECT_FALSE(entry.message.contains(QStringLiteral("Painter"))) << qPrintable(entry.message);
}

TEST_F(HelpSupportSheetModelTest, TheOverlayShowsAFreshSheetOverTheWindowAndClosesOnTheDimmedLayer)
{
    QWidget window;
    window.resize(900, 700);
    window.show();
    HelpSupportOverlay overlay(window, [this](std::function<void()> onClose, QWidget *parent) {
        return new HelpSupportSheet(
            HelpSupportSheetModel::Services{usageStore, *feedbackService, *diagnostics, telemetry, timers, urlOpener,
                                            url(QString())},
            std::move(onClose), [] { return std::make_unique<QNetworkAccessManager>(); }, parent);
    });
    overlay.present();
    ASSERT_TRUE(overlay.isPresenting());
    EXPECT_EQ(overlay.geometry(), window.rect());
    EXPECT_EQ(overlay.sheet()->geometry().center().x(), overlay.rect().center().x());
    overlay.sheet()->model().setFeedbackText(QStringLiteral("draft"));

    QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(overlay.isPresenting());
    overlay.present();
    EXPECT_TRUE(overlay.sheet()->model().feedbackText().isEmpty()) << "every presentation starts fresh";
    overlay.sheet()->closeButton()->click();
    EXPECT_FALSE(overlay.isPresenting());
}
