#include "referral/LedgerEntryTexts.h"

#include "core/Localization.h"

#include <QRegularExpression>
#include <QStringList>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

namespace LedgerEntryTexts {

namespace {

std::optional<QString> sourceLabel(const QString &word)
{
    static const QMap<QString, QString> labels{
        {QStringLiteral("conversion"), QStringLiteral("ledger_source_conversion")},
        {QStringLiteral("campaign"), QStringLiteral("ledger_source_campaign")},
        {QStringLiteral("credit"), QStringLiteral("ledger_source_credit")},
        {QStringLiteral("debit"), QStringLiteral("ledger_source_debit")},
    };
    const auto found = labels.constFind(word.toLower());
    if (found == labels.cend())
        return std::nullopt;
    return localizedString(found.value());
}

QString capitalisedWords(const QString &text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar &c : result) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return result;
}

QString fromUnicode(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

QString title(const FissionLedgerEntry &entry)
{
    if (entry.metadata) {
        const QString description = entry.metadata->value(QStringLiteral("description"));
        if (!description.isEmpty())
            return description;
    }
    if (entry.source && !entry.source->isEmpty())
        return sourceLabel(*entry.source).value_or(*entry.source);
    return sourceLabel(entry.mutationType).value_or(capitalisedWords(entry.assetType));
}

QString amount(qint64 amount)
{
    return amount < 0 ? QString::number(amount) : QLatin1Char('+') + QString::number(amount);
}

std::optional<QDateTime> parseOccurredAt(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2}:\d{2})\.(\d+)(Z|[+-]\d{2}:?\d{2})$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Milliseconds are all a date holds; further digits are dropped.
    const QString milliseconds = match.captured(3).left(3).leftJustified(3, QLatin1Char('0'));
    QString zone = match.captured(4);
    if (zone.size() == 5)
        zone.insert(3, QLatin1Char(':'));
    const QDateTime date = QDateTime::fromString(
        match.captured(1) + QLatin1Char('T') + match.captured(2) + QLatin1Char('.') + milliseconds + zone, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString dateLine(const std::optional<QString> &occurredAt, AppLanguage language, const QByteArray &timeZone)
{
    if (!occurredAt)
        return QStringLiteral("--");
    const std::optional<QDateTime> date = parseOccurredAt(*occurredAt);
    if (!date)
        return *occurredAt;
    const icu::Locale locale(language == AppLanguage::zhHans ? "zh_Hans" : "en");
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, locale));
    if (!format)
        return *occurredAt;
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone.constData())));
    icu::UnicodeString text;
    format->format(UDate(date->toMSecsSinceEpoch()), text);
    return fromUnicode(text);
}

} // namespace LedgerEntryTexts
