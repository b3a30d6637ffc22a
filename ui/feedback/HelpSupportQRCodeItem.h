#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

// One community group's QR code on the help sheet: its image on the public web host and the
// string-table key of the group's name.
struct HelpSupportQRCodeItem
{
    QUuid id;
    QUrl imageURL;
    QString titleKey;

    friend bool operator==(const HelpSupportQRCodeItem &, const HelpSupportQRCodeItem &) = default;

    static inline const QString imageFolder = QStringLiteral("/palvorin/assets/qr_code/");

    // The Feishu group, then the WeChat group, with the images under `webHost`. Their ids are
    // made once for the process.
    static QList<HelpSupportQRCodeItem> defaultItems(const QUrl &webHost);
};
