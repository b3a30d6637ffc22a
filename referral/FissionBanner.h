#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One campaign banner of the referral back end. Link, image and colour strings are kept as sent.
struct FissionBanner
{
    struct Theme
    {
        std::optional<QStringList> gradientColors;
        std::optional<QString> accentColor;

        bool operator==(const Theme &other) const = default;
    };

    QString id;
    QString title;
    std::optional<QString> body;
    std::optional<QString> ctaText;
    std::optional<QString> linkURL;
    std::optional<QString> imageURL;
    std::optional<Theme> theme;
    // Free key-value pairs; absent whenever "extra" is not an object of strings, which never
    // fails the banner.
    std::optional<QMap<QString, QString>> extra;

    bool operator==(const FissionBanner &other) const = default;

    // Throws OrvJSONCodingError for a value that is no object, a missing or mistyped "id" or
    // "title", or any other member of the wrong type.
    static FissionBanner fromJson(const QJsonValue &json);
};

// The banners endpoint's answer; one failing banner fails the whole list.
struct FissionBannerList
{
    QList<FissionBanner> banners;

    bool operator==(const FissionBannerList &other) const = default;

    // Throws OrvJSONCodingError when "banners" is missing or no array, or a banner fails.
    static FissionBannerList fromJson(const QJsonValue &json);
};
