#include "usage/UsageTimeTexts.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"

#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/ureldatefmt.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace UsageTimeTexts {

namespace {

const char *icuLocale(AppLanguage language)
{
    return language == AppLanguage::en ? "en" : "zh_Hans";
}

QString fromUnicode(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

struct RelativeUnit
{
    URelativeDateTimeUnit unit;
    qint64 seconds;
};

// Largest first; months and years by their average length.
constexpr std::array<RelativeUnit, 7> relativeUnits{{
    {UDAT_REL_UNIT_YEAR, 365 * 86400},
    {UDAT_REL_UNIT_MONTH, 30 * 86400},
    {UDAT_REL_UNIT_WEEK, 7 * 86400},
    {UDAT_REL_UNIT_DAY, 86400},
    {UDAT_REL_UNIT_HOUR, 3600},
    {UDAT_REL_UNIT_MINUTE, 60},
    {UDAT_REL_UNIT_SECOND, 1},
}};

struct RelativeFormatterClose
{
    void operator()(URelativeDateTimeFormatter *formatter) const { ureldatefmt_close(formatter); }
};

} // namespace

QString relativeText(const QDateTime &date, const QDateTime &now, AppLanguage language)
{
    const qint64 delta = now.secsTo(date);
    RelativeUnit chosen = relativeUnits.back();
    for (const RelativeUnit &unit : relativeUnits) {
        if (std::llabs(delta) >= unit.seconds) {
            chosen = unit;
            break;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<URelativeDateTimeFormatter, RelativeFormatterClose> formatter(
        ureldatefmt_open(icuLocale(language), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, &status));
    std::array<UChar, 128> buffer{};
    const int32_t length = ureldatefmt_formatNumeric(formatter.get(), double(delta / chosen.seconds), chosen.unit, buffer.data(),
                                                     int32_t(buffer.size()), &status);
    if (U_FAILURE(status))
        return QString();
    return QString(reinterpret_cast<const QChar *>(buffer.data()), length);
}

std::optional<QString> hoursMinutesText(double seconds, AppLanguage language)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    const qint64 totalMinutes = std::llround(seconds / 60.0);
    const qint64 hours = totalMinutes / 60;
    const qint64 minutes = totalMinutes % 60;
    UErrorCode status = U_ZERO_ERROR;
    std::vector<icu::Measure> measures;
    if (hours > 0)
        measures.emplace_back(icu::Formattable(int64_t(hours)), icu::MeasureUnit::createHour(status), status);
    if (minutes > 0)
        measures.emplace_back(icu::Formattable(int64_t(minutes)), icu::MeasureUnit::createMinute(status), status);
    if (measures.empty() || U_FAILURE(status))
        return std::nullopt;
    const icu::MeasureFormat format(icu::Locale(icuLocale(language)), UMEASFMT_WIDTH_SHORT, status);
    icu::UnicodeString text;
    icu::FieldPosition position;
    format.formatMeasures(measures.data(), int32_t(measures.size()), text, position, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromUnicode(text);
}

QString durationText(double seconds)
{
    if (!(seconds > 0))
        return QStringLiteral("0");
    if (seconds < 60)
        return localizedFormat(QStringLiteral("usage_duration_seconds"), {qint64(std::round(seconds))});
    if (const std::optional<QString> text = hoursMinutesText(seconds, LocalizationManager::shared().language()))
        return *text;
    return localizedFormat(QStringLiteral("usage_duration_hours_format"), {seconds / 3600.0});
}

} // namespace UsageTimeTexts
