#pragma once

#include <QWidget>

// One titled section of the settings card: a 20-point icon and the title above the content.
class SettingsSectionView final : public QWidget
{
    Q_OBJECT

public:
    // `title` is already localised; the icon is our own symbol of that name, left empty when there
    // is none. The header keeps `headerInset` points from both sides, in line with the content's
    // own margins. Takes `content` over.
    SettingsSectionView(const QString &iconName, const QString &title, QWidget *content, int headerInset,
                        QWidget *parent = nullptr);
};
