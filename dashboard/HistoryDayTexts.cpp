#include "dashboard/HistoryDayTexts.h"

#include <QLocale>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace {

const char *icuLocale(AppLanguage language)
{
    return language == AppLanguage::en ? "en" : "zh_Hans";
}

QString fromUnicode(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// A formatter for the language's best pattern for `skeleton`, in `zoneID`; none when ICU has none.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(icu::DateTimePatternGenerator &generator, const icu::Locale &locale,
                                                  const char *skeleton, const QByteArray &zoneID)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString pattern = generator.getBestPattern(icu::UnicodeString(skeleton, -1, US_INV), status);
    if (U_FAILURE(status) || pattern.isEmpty())
        return nullptr;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneID.constData())));
    return format;
}

// The value kept in `memo` for `key`, made the first time. Beyond a bound the memo starts afresh.
template<typename Key, typename Value, typename Make>
Value kept(QHash<Key, Value> &memo, const Key &key, Make make)
{
    if (const auto found = memo.constFind(key); found != memo.cend())
        return *found;
    constexpr qsizetype bound = 20000;
    if (memo.size() >= bound)
        memo.clear();
    return *memo.insert(key, make());
}

QString formatted(const icu::SimpleDateFormat *format, const QDateTime &date)
{
    if (!format)
        return {};
    icu::UnicodeString text;
    format->format(UDate(date.toMSecsSinceEpoch()), text);
    return fromUnicode(text);
}

} // namespace

struct HistoryDayTexts::Formats
{
    std::unique_ptr<icu::SimpleDateFormat> day;
    std::unique_ptr<icu::SimpleDateFormat> time;
};

HistoryDayTexts::HistoryDayTexts(AppLanguage language, QTimeZone zone)
    : m_language(language)
    , m_zone(std::move(zone))
{
    auto formats = std::make_unique<Formats>();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(icuLocale(m_language));
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_SUCCESS(status)) {
        formats->day = makeFormat(*generator, locale, "MMMMdEEE", m_zone.id());
        formats->time = makeFormat(*generator, locale, "jm", m_zone.id());
    }
    m_formats = std::move(formats);
}

HistoryDayTexts::~HistoryDayTexts() = default;

QDate HistoryDayTexts::day(const QDateTime &date) const
{
    if (!date.isValid())
        return {};
    return kept(m_days, date.toMSecsSinceEpoch(), [&] { return date.toTimeZone(m_zone).date(); });
}

QString HistoryDayTexts::dayText(const QDateTime &date) const
{
    const QDate shown = day(date);
    return kept(m_dayTexts, shown, [&] {
        const QString text = formatted(m_formats->day.get(), date);
        // Without a pattern for the skeleton, the language's own short date form.
        return !text.isEmpty() ? text : QLocale(locale(m_language)).toString(shown, QLocale::ShortFormat);
    });
}

QString HistoryDayTexts::timeText(const QDateTime &date) const
{
    if (!date.isValid())
        return formatted(m_formats->time.get(), date);
    return kept(m_timeTexts, date.toMSecsSinceEpoch(), [&] { return formatted(m_formats->time.get(), date); });
}
