#pragma once

#include <QSizeF>
#include <QString>

// One statistics card of the home page, ready to draw.
struct HomeStatCardModel
{
    QString id;
    QString title; // localised
    QString value; // formatted, unit included
    QString imageName;
    QSizeF imageSize;
    QSizeF imageOffset;

    friend bool operator==(const HomeStatCardModel &, const HomeStatCardModel &) = default;
};
