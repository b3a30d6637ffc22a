#include "ui/feedback/HelpSupportQRCodeItem.h"

#include <array>

QList<HelpSupportQRCodeItem> HelpSupportQRCodeItem::defaultItems(const QUrl &webHost)
{
    static const std::array<QUuid, 2> ids{QUuid::createUuid(), QUuid::createUuid()};
    const QString base = webHost.toString(QUrl::StripTrailingSlash) + imageFolder;
    return {
        {ids[0], QUrl(base + QStringLiteral("feishu.png")), QStringLiteral("roda_dashboard_help_sheet_qr_title_feishu")},
        {ids[1], QUrl(base + QStringLiteral("wechat.png")), QStringLiteral("roda_dashboard_help_sheet_qr_title_wechat")},
    };
}
