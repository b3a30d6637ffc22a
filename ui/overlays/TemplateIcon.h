#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QColor;
class QPainter;
class QRectF;

// An icon of the program's image folders, looked up in the folders of
// ResourceBundleLocator::searchBundles() in their order, in each under the name and then under the
// name with ".png". Such an icon is a template: only its shape (its alpha) is drawn, in the colour
// the view chooses. Absent when no folder has it.
std::optional<QImage> templateIcon(const QString &name);

// Draws the template icon's shape in `color`, fitted into `box` with its aspect ratio kept and
// centred there.
void paintTemplateIcon(QPainter &painter, const QImage &icon, const QRectF &box, const QColor &color);
