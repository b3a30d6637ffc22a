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
    , m_title(new QLabel(title))
{
    auto *icon = new QLabel;
    icon->setFixedSize(iconSize);
    const QPixmap image = templateIconImage(iconName, accountpanelsettingspalette::primary, iconSize);
    if (!image.isNull())
        icon->setPixmap(image);
    m_title->setFont(viewstyle::systemFont(14, QFont::DemiBold));
    viewstyle::setTextColor(*m_title, accountpanelsettingspalette::primary);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(headerInset, 0, headerInset, 0);
    header->setSpacing(10);
    header->addWidget(icon, 0, Qt::AlignVCenter);
    header->addWidget(m_title, 1, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    layout->addLayout(header);
    layout->addWidget(content);
}
