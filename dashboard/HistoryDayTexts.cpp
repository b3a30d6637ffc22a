#include "dashboard/HistoryDayTexts.h"

#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace {

const char *icuLocale(AppLanguage language)
{
    return language == AppLanguage::en ? "en" : "zh_Hans";
}

QString fromUnicode(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

HistoryDayTexts::HistoryDayTexts(AppLanguage language, QTimeZone zone)
    : m_language(language)
    , m_zone(std::move(zone))
{
}

QDate HistoryDayTexts::day(const QDateTime &date) const
{
    return date.toTimeZone(m_zone).date();
}

QString HistoryDayTexts::dayText(const QDateTime &date) const
{
    const QString text = format(date, "MMMMdEEE");
    if (!text.isEmpty())
        return text;
    // Without a pattern for the skeleton, the language's own short date form.
    return QLocale(locale(m_language)).toString(day(date), QLocale::ShortFormat);
}

QString HistoryDayTexts::timeText(const QDateTime &date) const
{
    return format(date, "jm");
}

QString HistoryDayTexts::format(const QDateTime &date, const char *skeleton) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(icuLocale(m_language));
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return {};
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton, -1, US_INV), status);
    if (U_FAILURE(status) || pattern.isEmpty())
        return {};
    icu::SimpleDateFormat formatter(pattern, locale, status);
    if (U_FAILURE(status))
        return {};
    const QByteArray zoneID = m_zone.id();
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneID.constData())));
    icu::UnicodeString text;
    formatter.format(UDate(date.toMSecsSinceEpoch()), text);
    return fromUnicode(text);
}
