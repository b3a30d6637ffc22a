#pragma once

#include <QAbstractScrollArea>
#include <QWidget>

// The nearest scroll area that `widget` sits in, none outside any.
inline QAbstractScrollArea *enclosingScrollArea(const QWidget &widget)
{
    for (QWidget *ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(ancestor))
            return area;
    }
    return nullptr;
}
