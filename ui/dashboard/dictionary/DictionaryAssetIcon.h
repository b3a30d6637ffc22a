#pragma once

#include <QString>

class QPainter;
class QRectF;

// The dictionary page's images by their asset names ("dictionary_search", "dictionary_delete",
// ...), drawn from our own symbols in each image's own colours, fitted into `box`. Unknown names
// draw nothing.
void paintDictionaryAsset(QPainter &painter, const QString &name, const QRectF &box);
