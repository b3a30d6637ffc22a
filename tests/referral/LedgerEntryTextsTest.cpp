#include "referral/LedgerEntryTexts.h"

#include "core/Localization.h"

#include <gtest/gtest.h>

namespace {

FissionLedgerEntry entry(std::optional<QString> source, QString mutationType, QString assetType = QStringLiteral("point"),
                         std::optional<QMap<QString, QString>> metadata = std::nullopt)
{
    FissionLedgerEntry result;
    result.id = QStringLiteral("e");
    result.assetType = std::move(assetType);
    result.walletType = QStringLiteral("earned");
    result.mutationType = std::move(mutationType);
    result.source = std::move(source);
    result.metadata = std::move(metadata);
    return result;
}

// ICU separates some parts with no-break spaces, which vary between its versions.
QString plainSpaces(QString text)
{
    return text.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
}

} // namespace

TEST(LedgerEntryTextsTest, TitleTakesTheDescriptionThenTheSourceThenTheMutationType)
{
    const QString campaign = localizedString(QStringLiteral("ledger_source_campaign"));
    const QString debit = localizedString(QStringLiteral("ledger_source_debit"));
    struct Case
    {
        const char *name;
        FissionLedgerEntry entry;
        QString expected;
    };
    const Case cases[] = {
        {"description",
         entry(QStringLiteral("campaign"), QStringLiteral("credit"), QStringLiteral("point"),
               QMap<QString, QString>{{QStringLiteral("description"), QStringLiteral("Invited Ana")}}),
         QStringLiteral("Invited Ana")},
        {"empty description, source in any case",
         entry(QStringLiteral("Campaign"), QStringLiteral("credit"), QStringLiteral("point"),
               QMap<QString, QString>{{QStringLiteral("description"), QString()}}),
         campaign},
        {"source outside the labels, in its own case", entry(QStringLiteral("ReFerral"), QStringLiteral("credit")),
         QStringLiteral("ReFerral")},
        {"no source: mutation type in capitals", entry(std::nullopt, QStringLiteral("DEBIT")), debit},
        {"empty source counts as none", entry(QString(), QStringLiteral("debit")), debit},
        {"neither labelled: asset type capitalised", entry(std::nullopt, QStringLiteral("grant")), QStringLiteral("Point")},
        {"each word capitalised", entry(std::nullopt, QStringLiteral("grant"), QStringLiteral("bONUS points")),
         QStringLiteral("Bonus Points")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LedgerEntryTexts::title(c.entry), c.expected) << c.name;
}

TEST(LedgerEntryTextsTest, AmountIsTheSignedWholeNumber)
{
    const std::pair<qint64, const char *> cases[] = {{-15, "-15"}, {0, "+0"}, {20, "+20"}, {1234567, "+1234567"}};
    for (const auto &[amount, expected] : cases)
        EXPECT_EQ(LedgerEntryTexts::amount(amount), QLatin1String(expected));
}

TEST(LedgerEntryTextsTest, DateLineFormatsOnlyTimesWithFractionalSecondsAndAZone)
{
    struct Case
    {
        std::optional<QString> occurredAt;
        AppLanguage language;
        const char *timeZone;
        QString expected;
    };
    const Case cases[] = {
        {std::nullopt, AppLanguage::en, "UTC", QStringLiteral("--")},
        {QStringLiteral("2025-03-01T08:15:30.123Z"), AppLanguage::en, "UTC", QStringLiteral("Mar 1, 2025, 8:15 AM")},
        {QStringLiteral("2025-03-01T08:15:30.123Z"), AppLanguage::zhHans, "Asia/Shanghai", QStringLiteral("2025年3月1日 16:15")},
        {QStringLiteral("2025-03-01T23:15:30.5+02:00"), AppLanguage::en, "UTC", QStringLiteral("Mar 1, 2025, 9:15 PM")},
        {QStringLiteral("2025-03-01T08:15:30Z"), AppLanguage::en, "UTC", QStringLiteral("2025-03-01T08:15:30Z")},
        {QStringLiteral("2025-03-01T08:15:30.123"), AppLanguage::en, "UTC", QStringLiteral("2025-03-01T08:15:30.123")},
        {QString(), AppLanguage::en, "UTC", QString()},
        {QStringLiteral("yesterday"), AppLanguage::zhHans, "UTC", QStringLiteral("yesterday")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plainSpaces(LedgerEntryTexts::dateLine(c.occurredAt, c.language, c.timeZone)), c.expected)
            << c.occurredAt.value_or(QStringLiteral("(absent)")).toStdString();
}
