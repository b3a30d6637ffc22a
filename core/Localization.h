#pragma once

#include "core/AppLanguage.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Texts and images in the application language, from the tables and images compiled into the
// program (resources/). Use from any thread.

// The text of `key` in the current language; the key itself when the table has no such key.
QString localizedString(const QString &key);
// The same text with "%1", "%2", ... replaced by the arguments ("%%" is a percent sign);
// numbers are written in the current language's locale.
QString localizedFormat(const QString &key, const QVariantList &arguments);
// The text of `key` in a given language, or absent when that table lacks it.
std::optional<QString> localizedStringIfPresent(const QString &key, AppLanguage language);

// The resource folder that holds the images of a language.
QString localizedImageBundle(AppLanguage language);
// An image by name (with or without its ".png"), in the current language's images first and
// then in the shared ones; absent when neither has it.
std::optional<QImage> localizedNSImage(const QString &name);
// The same, or an empty image (which shows nothing) when there is none.
QImage localizedImage(const QString &name);

namespace ResourceBundleLocator {
// Where images and texts are looked up, in search order, without duplicates.
QStringList searchBundles();
} // namespace ResourceBundleLocator

// The application logo, loaded once on first use.
class LogoProvider
{
public:
    static const LogoProvider &shared();
    const std::optional<QImage> &image() const { return m_image; }

    static constexpr const char *logoName = "vendral_rounded_rect_1024";

private:
    LogoProvider();
    std::optional<QImage> m_image;
};
