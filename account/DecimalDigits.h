#pragma once

#include <QString>

// The decimal digits of `text`, in order, each as its ASCII digit: a full-width "４" counts as
// "4", while "①", "Ⅳ" or "½" are no digits. What the user types into a phone, code or
// tail-number field is read through it.
QString decimalDigits(const QString &text);
