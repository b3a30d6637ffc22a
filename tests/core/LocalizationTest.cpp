#include "core/Localization.h"
#include "core/LocalizationManager.h"
#include "core/PermissionMonitor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class LocalizationTest : public ::testing::Test
{
protected:
    void SetUp() override { LocalizationManager::resetSharedForTesting(); }
    void TearDown() override { LocalizationManager::resetSharedForTesting(); }
};

} // namespace

TEST_F(LocalizationTest, LanguageRawValuesAreExact)
{
    EXPECT_EQ(appLanguageFromRawValue(QStringLiteral("zh-Hans")), AppLanguage::zhHans);
    EXPECT_EQ(appLanguageFromRawValue(QStringLiteral("en")), AppLanguage::en);
    for (const char *raw : {"zh-hans", "zh", "EN", ""})
        EXPECT_EQ(appLanguageFromRawValue(QString::fromLatin1(raw)), std::nullopt) << raw;
    EXPECT_EQ(rawValue(AppLanguage::zhHans), QStringLiteral("zh-Hans"));
}

TEST_F(LocalizationTest, StartsInChineseAndAnnouncesChangesOnce)
{
    LocalizationManager &manager = LocalizationManager::shared();
    EXPECT_EQ(manager.language(), AppLanguage::zhHans);
    QSignalSpy spy(&manager, &LocalizationManager::languageChanged);
    manager.setLanguage(AppLanguage::en);
    manager.setLanguage(AppLanguage::en);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().first().value<AppLanguage>(), AppLanguage::en);
    EXPECT_EQ(manager.language(), AppLanguage::en);
}

TEST_F(LocalizationTest, LooksTextsUpInTheCurrentLanguage)
{
    const QString key = QStringLiteral("roda_dashboard_permission_microphone_required");
    const QString chinese = localizedString(key);
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    const QString english = localizedString(key);
    EXPECT_NE(chinese, english);
    EXPECT_TRUE(english.contains(QStringLiteral("Microphone")));
    EXPECT_TRUE(chinese.contains(QStringLiteral("麦克风")));
    EXPECT_EQ(localizedString(QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
}

TEST_F(LocalizationTest, EveryKeyTheCodeUsesHasATextInBothLanguages)
{
    QStringList keys;
    for (SystemPermission permission : {SystemPermission::accessibility, SystemPermission::microphone}) {
        for (AppLanguage language : {AppLanguage::zhHans, AppLanguage::en}) {
            LocalizationManager::shared().setLanguage(language);
            EXPECT_FALSE(SystemPermissions::requiredMessage(permission).startsWith(QStringLiteral("roda_")));
            EXPECT_FALSE(SystemPermissions::disabledToastMessage(permission).startsWith(QStringLiteral("roda_")));
        }
    }
    for (const char *entry : {"default", "translator", "command_line", "boss", "partner", "coworker", "vibe_coding"}) {
        for (const char *part : {"name", "prompt", "suffix"}) {
            if (QLatin1String(entry) == QLatin1String("default") && QLatin1String(part) == QLatin1String("suffix"))
                continue;
            keys.append(QStringLiteral("persona_builtin_%1_%2").arg(QLatin1String(entry), QLatin1String(part)));
        }
    }
    ASSERT_EQ(keys.size(), 20);
    for (const QString &key : keys) {
        for (AppLanguage language : {AppLanguage::zhHans, AppLanguage::en}) {
            const std::optional<QString> text = localizedStringIfPresent(key, language);
            EXPECT_TRUE(text && !text->isEmpty()) << qPrintable(key) << " " << qPrintable(rawValue(language));
        }
    }
}

TEST_F(LocalizationTest, FormatsArgumentsWithTheLanguagesLocale)
{
    // A key missing from the table is its own format string.
    const QVariantList arguments{QVariant(qint64(1234567)), QStringLiteral("x"), QVariant(2.5)};
    LocalizationManager::shared().setLanguage(AppLanguage::en);
    EXPECT_EQ(localizedFormat(QStringLiteral("%1 items of %2 at %3 (100%%) %4"), arguments),
              QStringLiteral("1,234,567 items of x at 2.5 (100%) %4"));
    LocalizationManager::shared().setLanguage(AppLanguage::zhHans);
    EXPECT_EQ(localizedFormat(QStringLiteral("%1"), {QVariant(qint64(1234567))}),
              QLocale(QStringLiteral("zh-Hans")).toString(qint64(1234567)));
}

TEST_F(LocalizationTest, FindsImagesWithOrWithoutTheirExtensionAndTheLogo)
{
    EXPECT_FALSE(localizedImage(QString::fromLatin1(LogoProvider::logoName)).isNull());
    EXPECT_FALSE(localizedImage(QStringLiteral("vendral_rounded_rect_1024.png")).isNull());
    EXPECT_TRUE(localizedImage(QStringLiteral("no_such_image")).isNull());
    EXPECT_FALSE(localizedNSImage(QStringLiteral("no_such_image")));
    ASSERT_TRUE(LogoProvider::shared().image());
    EXPECT_EQ(LogoProvider::shared().image()->size(), QSize(1024, 1024));
    EXPECT_EQ(ResourceBundleLocator::searchBundles().last(), QStringLiteral(":/images"));
}
