#pragma once

#include <QString>

// One saved word as the dictionary page reports it.
struct DictionaryWordItem
{
    QString id;
    QString text;

    friend bool operator==(const DictionaryWordItem &, const DictionaryWordItem &) = default;
};
