#include "tools/view-gallery/ReferralScenes.h"

#include "tools/view-gallery/GallerySignedInService.h"
#include "tools/view-gallery/GalleryWait.h"
#include "tools/view-gallery/SceneRegistry.h"

#include "referral/FissionService.h"
#include "referral/FissionSessionAccess.h"
#include "referral/FissionStore.h"
#include "tools/dev-service/DevService.h"
#include "ui/referral/LedgerSheetView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>

using devservice::DevResponse;
using namespace std::chrono_literals;

namespace {

class GallerySession : public FissionSessionAccess
{
public:
    QCoro::Task<void> refreshSessionIfNeeded(bool) override { co_return; }
    bool isSignedIn() const override { return true; }
    std::optional<QString> authorizationHeaderValue() const override { return authorization; }

    QString authorization;
};

// The dev service on loopback with the request layer pointed at it and a user signed in. Made
// when the first ledger scene is drawn, so that it takes the request layer over only then.
class ReferralWorld
{
public:
    ReferralWorld() { m_session->authorization = QStringLiteral("Bearer ") + m_signedIn.accessToken(); }

    static std::shared_ptr<ReferralWorld> shared()
    {
        static std::weak_ptr<ReferralWorld> current;
        std::shared_ptr<ReferralWorld> world = current.lock();
        if (!world) {
            world = std::make_shared<ReferralWorld>();
            current = world;
        }
        return world;
    }

    devservice::DevService &service() { return m_signedIn.service(); }
    std::shared_ptr<GallerySession> session() const { return m_session; }

private:
    GallerySignedInService m_signedIn{QStringLiteral("gallery-user")};
    std::shared_ptr<GallerySession> m_session = std::make_shared<GallerySession>();
};

struct LedgerScene
{
    std::shared_ptr<ReferralWorld> world = ReferralWorld::shared();
    FissionStore store{world->session(), std::make_shared<FissionService>(), RodaLogger(QStringLiteral("fission.store"))};
};

// Entries whose times carry milliseconds, as the sheet formats them.
DevResponse firstPage()
{
    QJsonArray entries;
    const std::tuple<const char *, const char *, int, const char *> rows[] = {
        {"campaign", "credit", 30, "2026-11-26T09:00:00.000Z"},
        {"conversion", "debit", -30, "2026-11-25T14:20:05.120Z"},
        {"", "credit", 10, "2026-11-24T08:05:00.500Z"},
        {"referral", "credit", 20, "2026-11-23T19:45:00.000Z"},
        {"", "grant", 0, "2026-11-22T10:00:00Z"},
    };
    int index = 0;
    for (const auto &[source, mutation, amount, time] : rows) {
        QJsonObject entry{{QStringLiteral("id"), QStringLiteral("g-%1").arg(++index)},
                          {QStringLiteral("asset_type"), QStringLiteral("point")},
                          {QStringLiteral("wallet_type"), QStringLiteral("earned")},
                          {QStringLiteral("mutation_type"), QLatin1String(mutation)},
                          {QStringLiteral("amount"), amount},
                          {QStringLiteral("occurred_at"), QLatin1String(time)}};
        if (*source)
            entry.insert(QStringLiteral("source"), QLatin1String(source));
        entries.append(entry);
    }
    return DevResponse::envelope(
        QJsonObject{{QStringLiteral("entries"), entries}, {QStringLiteral("next_page_token"), QStringLiteral("5")}});
}

void addLedgerScene(SceneRegistry &registry, const QString &state, std::function<std::function<void()>(LedgerScene &)> drive)
{
    registry.add(QStringLiteral("ledger-sheet"), state, [drive = std::move(drive)] {
        auto scene = std::make_shared<LedgerScene>();
        auto sheet = std::make_unique<LedgerSheetView>(
            scene->store, [] {}, [](const FissionLedgerEntry &) {},
            LedgerSheetView::DateStyle{[] { return AppLanguage::zhHans; }, "Asia/Shanghai"});
        sheet->resize(520, 420);
        sheet->show();
        std::function<void()> afterDrawing = drive(*scene);
        return GalleryShot{scene, std::move(sheet), std::move(afterDrawing)};
    });
}

std::function<void()> letLoadEnd(LedgerScene &scene)
{
    return [&scene] { waitInGallery([&scene] { return !scene.store.isLoadingLedger(); }, "the ledger page"); };
}

void loadAndWait(LedgerScene &scene, bool reset)
{
    scene.store.loadLedger(reset);
    letLoadEnd(scene)();
}

} // namespace

void addReferralScenes(SceneRegistry &registry)
{
    const QString ledgers = FissionService::ledgersPath;
    addLedgerScene(registry, QStringLiteral("loading"), [=](LedgerScene &scene) {
        scene.world->service().scriptNext("GET", ledgers, std::move(firstPage().withDelay(200ms)));
        scene.store.loadLedger(true);
        return letLoadEnd(scene);
    });
    addLedgerScene(registry, QStringLiteral("empty"), [=](LedgerScene &scene) {
        scene.world->service().scriptNext("GET", ledgers,
                                          DevResponse::envelope(QJsonObject{{QStringLiteral("entries"), QJsonArray()}}));
        loadAndWait(scene, true);
        return std::function<void()>();
    });
    addLedgerScene(registry, QStringLiteral("several-pages"), [=](LedgerScene &scene) {
        scene.world->service().scriptNext("GET", ledgers, firstPage());
        loadAndWait(scene, true);
        loadAndWait(scene, false);
        return std::function<void()>();
    });
    addLedgerScene(registry, QStringLiteral("loading-next-page"), [=](LedgerScene &scene) {
        scene.world->service().scriptNext("GET", ledgers, firstPage());
        loadAndWait(scene, true);
        scene.world->service().scriptNext(
            "GET", ledgers,
            std::move(DevResponse::envelope(QJsonObject{{QStringLiteral("entries"), QJsonArray()}}).withDelay(200ms)));
        scene.store.loadLedger(false);
        return letLoadEnd(scene);
    });
    addLedgerScene(registry, QStringLiteral("error"), [=](LedgerScene &scene) {
        scene.world->service().scriptNext("GET", ledgers, DevResponse::businessError(500100, QStringLiteral("busy")));
        loadAndWait(scene, true);
        return std::function<void()>();
    });
}
