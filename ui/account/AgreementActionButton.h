#pragma once

#include "ui/account/FilledButton.h"

#include <functional>

// One of the two buttons of the agreements card: the title in 16-point medium type over a
// rounded rectangle of radius 14, as wide as the row gives it and at least 48 points high.
class AgreementActionButton final : public FilledButton
{
    Q_OBJECT

public:
    AgreementActionButton(const QString &title, const QColor &backgroundColor, const QColor &foregroundColor,
                          std::function<void()> action, QWidget *parent = nullptr);
};
