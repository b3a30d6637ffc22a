#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <optional>

// One labelled value of the account card: the title above the value (and an optional footnote),
// with an optional control at the row's end.
class AccountRowView final : public QWidget
{
    Q_OBJECT

public:
    // The row takes `trailing` over.
    AccountRowView(const QString &title, const QString &value, const QFont &valueFont, const QColor &valueColor,
                   const std::optional<QString> &footnote, QWidget *trailing, QWidget *parent = nullptr);
};
