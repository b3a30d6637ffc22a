#pragma once

#include "dashboard/HomeStatCardModel.h"

#include "core/AppLanguage.h"

#include <QList>
#include <QString>

// The texts of the home page's statistics cards, in a given application language: counts up to
// ten thousand as they are, larger ones in units of ten thousand ("1.2w", "99w+"), durations in
// seconds, minutes or hours. A total that is not a finite number counts as zero.
namespace homestattexts {

// `unit` with the English plural for `count` (2 and more): the known units get their plural
// form, any other unit an "s" unless it ends in one.
QString englishPlural(const QString &unit, qint64 count);

// A count with the unit whose localisation key is given.
QString countText(qint64 count, const QString &unitKey, AppLanguage language);
// `value` counted in tens of thousands, with the plural of the unit in English.
QString compactText(double value, const QString &unitKey, AppLanguage language);
// The number part of compactText: "99w+" from 99 on, else one decimal, without it when whole.
QString compactNumber(double value);
QString durationText(double seconds, AppLanguage language);

// The four cards, in the home page's order.
QList<HomeStatCardModel> makeHomeStatCardModels(qint64 collaborationCount, qint64 dictationWordsCount,
                                                double dictationDurationSeconds, double timeSavedSeconds, AppLanguage language);

} // namespace homestattexts
