#pragma once

#include <QString>

#include <optional>

// The decimal digits of `text` in order, at most `maxLength` of them (all without a maximum).
// Digits of every script count, full-width ones too, and each is given as its ASCII digit, so
// that what the service receives and compares is always "0" to "9".
QString digitsOnly(const QString &text, std::optional<qsizetype> maxLength = std::nullopt);
