#include "ui/account-panel/settings/SettingsSectionView.h"

#include "ui/account-panel/settings/AccountPanelSettingsPalette.h"
#include "ui/settings/HotkeyTooltipIconButton.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>

namespace {

constexpr QSize iconSize(20, 20);

} // namespace

SettingsSectionView::SettingsSectionView(const QString &iconName, const QString &title, QWidget *content, int headerInset,
                                         QWidget *parent)
    : QWidget(parent)
{
    auto *icon = new QLabel;
    icon->setFixedSize(iconSize);
    const QPixmap image = templateIconImage(iconName, accountpanelsettingspalette::primary, iconSize);
    if (!image.isNull())
        icon->setPixmap(image);
    auto *titleLabel = new QLabel(title);
    titleLabel->setFont(viewstyle::systemFont(14, QFont::DemiBold));
    viewstyle::setTextColor(*titleLabel, accountpanelsettingspalette::primary);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(headerInset, 0, headerInset, 0);
    header->setSpacing(10);
    header->addWidget(icon, 0, Qt::AlignVCenter);
    header->addWidget(titleLabel, 1, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    layout->addLayout(header);
    layout->addWidget(content);
}

#include "moc_SettingsSectionView.cpp"
