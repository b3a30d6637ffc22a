#include "dashboard/HomeStatTexts.h"

#include "core/Localization.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

const QString hourUnitKey = QStringLiteral("roda_dashboard_home_stat_hour_unit");
const QString minuteUnitKey = QStringLiteral("roda_dashboard_home_stat_minute_unit");
const QString secondUnitKey = QStringLiteral("roda_dashboard_home_stat_second_unit");

// The text of a key in `language`, the key itself when the table lacks it.
QString text(const QString &key, AppLanguage language)
{
    return localizedStringIfPresent(key, language).value_or(key);
}

// Fills "%1", "%2", ... of the key's format with the arguments as they are (no grouping).
QString format(const QString &key, AppLanguage language, const QStringList &arguments)
{
    QString result = text(key, language);
    for (qsizetype i = arguments.size(); i >= 1; --i)
        result.replace(QLatin1Char('%') + QString::number(i), arguments.at(i - 1));
    return result;
}

QString unitText(const QString &unitKey, qint64 count, AppLanguage language)
{
    const QString unit = text(unitKey, language);
    return language == AppLanguage::en ? homestattexts::englishPlural(unit, count) : unit;
}

QString countFormat(qint64 count, const QString &unitKey, AppLanguage language)
{
    return format(QStringLiteral("roda_dashboard_home_stat_count_format"), language,
                  {QString::number(count), unitText(unitKey, count, language)});
}

// Rounds half away from zero into the range of a count; what is not a number gives 0.
qint64 roundedCount(double value)
{
    if (!std::isfinite(value))
        return value > 0 ? std::numeric_limits<qint64>::max() : 0;
    constexpr double limit = 9.0e18; // below the largest qint64, exactly representable
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(std::round(value));
}

QString durationFormat(const char *key, AppLanguage language, const QStringList &arguments)
{
    return format(QString::fromLatin1(key), language, arguments);
}

} // namespace

namespace homestattexts {

QString englishPlural(const QString &unit, qint64 count)
{
    if (count < 2)
        return unit;
    static const QHash<QString, QString> known = {
        {QStringLiteral("Time"), QStringLiteral("Times")},     {QStringLiteral("Hour"), QStringLiteral("Hours")},
        {QStringLiteral("Minute"), QStringLiteral("Minutes")}, {QStringLiteral("Second"), QStringLiteral("Seconds")},
        {QStringLiteral("Word"), QStringLiteral("Words")},
    };
    if (const auto plural = known.constFind(unit); plural != known.cend())
        return *plural;
    return unit.endsWith(QLatin1Char('s')) ? unit : unit + QLatin1Char('s');
}

QString compactNumber(double value)
{
    if (std::isnan(value))
        value = 0;
    if (value >= 99.0)
        return QStringLiteral("99w+");
    const double tenths = std::round(value * 10) / 10;
    const double whole = std::round(tenths);
    if (std::abs(tenths - whole) < 0.05)
        return QString::number(qint64(whole)) + QLatin1Char('w');
    return QString::asprintf("%.1fw", tenths);
}

QString compactText(double value, const QString &unitKey, AppLanguage language)
{
    return format(QStringLiteral("roda_dashboard_home_stat_compact_format"), language,
                  {compactNumber(value), unitText(unitKey, 10000, language)});
}

QString countText(qint64 count, const QString &unitKey, AppLanguage language)
{
    if (count < 1)
        return countFormat(0, unitKey, language);
    if (count < 10000)
        return countFormat(count, unitKey, language);
    return compactText(double(count) / 10000, unitKey, language);
}

QString durationText(double seconds, AppLanguage language)
{
    const qint64 s = std::max<qint64>(roundedCount(seconds), 0);
    const qint64 h = s / 3600;
    const qint64 m = s / 60 - h * 60;
    const bool english = language == AppLanguage::en;
    if (s == 0)
        return english ? countFormat(0, minuteUnitKey, language)
                       : durationFormat("roda_dashboard_home_stat_duration_minutes_format", language, {QStringLiteral("0")});
    if (s < 60)
        return english ? countFormat(s, secondUnitKey, language)
                       : durationFormat("roda_dashboard_home_stat_duration_seconds_format", language, {QString::number(s)});
    if (s >= 36000000)
        return compactText(double(h) / 10000, hourUnitKey, language);
    if (s >= 360000 || (s >= 3600 && m == 0))
        return english ? countFormat(h, hourUnitKey, language)
                       : durationFormat("roda_dashboard_home_stat_duration_hours_format", language, {QString::number(h)});
    if (s < 3600)
        return english ? countFormat(m, minuteUnitKey, language)
                       : durationFormat("roda_dashboard_home_stat_duration_minutes_format", language, {QString::number(m)});
    if (english)
        return countFormat(h, hourUnitKey, language) + countFormat(m, minuteUnitKey, language);
    return durationFormat("roda_dashboard_home_stat_duration_hours_minutes_format", language,
                          {QString::number(h), QString::number(m)});
}

QList<HomeStatCardModel> makeHomeStatCardModels(qint64 collaborationCount, qint64 dictationWordsCount,
                                                double dictationDurationSeconds, double timeSavedSeconds, AppLanguage language)
{
    const QSizeF imageSize(140, 68);
    const auto card = [&](const char *id, const char *titleKey, QString value, const char *imageName) {
        return HomeStatCardModel{QString::fromLatin1(id),
                                 text(QString::fromLatin1(titleKey), language),
                                 std::move(value),
                                 QString::fromLatin1(imageName),
                                 imageSize,
                                 QSizeF(0, 0)};
    };
    return {
        card("collaboration_count", "roda_dashboard_home_stat_collaboration_title",
             countText(collaborationCount, QStringLiteral("roda_dashboard_home_stat_collaboration_unit"), language),
             "home_feature_mic"),
        card("dictation_duration", "roda_dashboard_home_stat_dictation_duration_title",
             durationText(dictationDurationSeconds, language), "home_feature_spark"),
        card("dictation_words_count", "roda_dashboard_home_stat_dictation_words_title",
             countText(dictationWordsCount, QStringLiteral("roda_dashboard_home_stat_dictation_words_unit"), language),
             "home_feature_slider"),
        card("time_saved", "roda_dashboard_home_stat_time_saved_title", durationText(timeSavedSeconds, language),
             "home_feature_bolt"),
    };
}

} // namespace homestattexts
