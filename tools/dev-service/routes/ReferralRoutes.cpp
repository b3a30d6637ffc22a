#include "tools/dev-service/CommonHeaderCheck.h"
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace devservice {

namespace {

// Every signed-in user sees the same scripted referral data: one campaign banner, one wallet of
// earned points and a ledger of 25 movements of those points, newest first.
constexpr int ledgerSize = 25;
constexpr int defaultPageSize = 20;
const QString earnedWallet = QStringLiteral("earned");
const QString pointAsset = QStringLiteral("point");

qint64 ledgerAmount(int index)
{
    return index % 5 == 4 ? -30 : 10 * (index % 3 + 1);
}

QJsonObject ledgerEntry(int index)
{
    const bool debit = ledgerAmount(index) < 0;
    return {{QStringLiteral("id"), QStringLiteral("ledger-%1").arg(index + 1)},
            {QStringLiteral("asset_type"), pointAsset},
            {QStringLiteral("wallet_type"), earnedWallet},
            {QStringLiteral("mutation_type"), debit ? QStringLiteral("debit") : QStringLiteral("credit")},
            {QStringLiteral("amount"), ledgerAmount(index)},
            {QStringLiteral("source"), debit ? QStringLiteral("conversion") : QStringLiteral("campaign")},
            {QStringLiteral("occurred_at"),
             QStringLiteral("2026-11-%1T09:00:00.000Z").arg(ledgerSize + 1 - index, 2, 10, QLatin1Char('0'))}};
}

qint64 earnedBalance()
{
    qint64 balance = 0;
    for (int index = 0; index < ledgerSize; ++index)
        balance += ledgerAmount(index);
    return balance;
}

DevResponse banners()
{
    const QJsonObject theme{{QStringLiteral("gradient_colors"), QJsonArray{QStringLiteral("#FFB36B"), QStringLiteral("#FF6B8A")}},
                            {QStringLiteral("accent_color"), QStringLiteral("#FF6B8A")}};
    const QJsonObject banner{{QStringLiteral("id"), QStringLiteral("invite-friends")},
                             {QStringLiteral("title"), QStringLiteral("Invite friends, earn points")},
                             {QStringLiteral("body"), QStringLiteral("Both of you get 100 points.")},
                             {QStringLiteral("cta_text"), QStringLiteral("Invite")},
                             {QStringLiteral("theme"), theme},
                             {QStringLiteral("extra"), QJsonObject{{QStringLiteral("campaign"), QStringLiteral("dev")}}}};
    return DevResponse::envelope(QJsonObject{{QStringLiteral("banners"), QJsonArray{banner}}});
}

DevResponse wallets()
{
    const QJsonObject wallet{{QStringLiteral("wallet"), earnedWallet},
                             {QStringLiteral("balance"), earnedBalance()},
                             {QStringLiteral("pending_amount"), 0},
                             {QStringLiteral("updated_at"), QStringLiteral("2026-11-26T09:00:00.000Z")}};
    return DevResponse::envelope(QJsonObject{{QStringLiteral("wallets"), QJsonArray{wallet}}});
}

// The query's wallet and asset types filter (only earned points exist); the cursor is the index
// of the page's first entry, as the previous page's "next_page_token" gave it.
DevResponse ledgers(const DevRequest &request)
{
    const QUrlQuery &query = request.query;
    const auto differs = [&query](const QString &key, const QString &value) {
        return query.hasQueryItem(key) && query.queryItemValue(key) != value;
    };
    bool sizeOk = false;
    const int requested = query.queryItemValue(QStringLiteral("page_size")).toInt(&sizeOk);
    const int pageSize = sizeOk && requested > 0 ? requested : defaultPageSize;
    bool cursorOk = true;
    const int first = query.hasQueryItem(QStringLiteral("cursor"))
        ? query.queryItemValue(QStringLiteral("cursor")).toInt(&cursorOk)
        : 0;
    if (!cursorOk || first < 0 || first > ledgerSize)
        return DevResponse::businessError(400, QStringLiteral("unknown cursor"));
    const int total = differs(QStringLiteral("wallet_type"), earnedWallet) || differs(QStringLiteral("asset_type"), pointAsset)
        ? 0
        : ledgerSize;
    QJsonArray entries;
    for (int index = first; index < std::min(total, first + pageSize); ++index)
        entries.append(ledgerEntry(index));
    QJsonObject page{{QStringLiteral("entries"), entries}};
    if (first + pageSize < total)
        page.insert(QStringLiteral("next_page_token"), QString::number(first + pageSize));
    return DevResponse::envelope(page);
}

} // namespace

// The referral back end's campaign banners and the asset back end's wallets and ledger.
void addReferralRoutes(DevService &service)
{
    service.addRoute("GET", QStringLiteral("/agent-asr/app/banners"),
                     guarded(service, Access::SignedIn, [](const DevRequest &, const QString &) { return banners(); }));
    service.addRoute("GET", QStringLiteral("/agent-assetmgr/api/v1/wallets"),
                     guarded(service, Access::SignedIn, [](const DevRequest &, const QString &) { return wallets(); }));
    service.addRoute(
        "GET", QStringLiteral("/agent-assetmgr/api/v1/ledgers"),
        guarded(service, Access::SignedIn, [](const DevRequest &request, const QString &) { return ledgers(request); }));
}

} // namespace devservice
