#pragma once

#include "referral/FissionLedgerEntry.h"

#include "core/AppLanguage.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// What a ledger row shows of one entry: its title, its amount and the time it happened.
namespace LedgerEntryTexts {

// The description in the metadata; else the source's label (or the source itself); else the
// mutation type's label, or the asset type with each word capitalised. Labels come from the
// string tables in the current application language.
QString title(const FissionLedgerEntry &entry);

// The whole number as sent, signed: "-15", "+0", "+20".
QString amount(qint64 amount);

// A time written as a full date, "T", a time with fractional seconds and a zone ("Z" or an
// offset); absent for any other form.
std::optional<QDateTime> parseOccurredAt(const QString &text);

// "--" without a time; the time in `language`'s medium date and short time style in `timeZone`
// (an IANA id) when it parses; else the text as received.
QString dateLine(const std::optional<QString> &occurredAt, AppLanguage language, const QByteArray &timeZone);

} // namespace LedgerEntryTexts
