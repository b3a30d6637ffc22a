#include "ui/account-panel/AccountRowView.h"

#include "ui/account-panel/AccountPanelPalette.h"
#include "ui/account-panel/PanelLabel.h"

#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>

AccountRowView::AccountRowView(const QString &title, const QString &value, const QFont &valueFont, const QColor &valueColor,
                               const std::optional<QString> &footnote, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
{
    using namespace accountpanelpalette;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(footnote ? 2 : 4);
    texts->addWidget(panelLabel(title, 15, QFont::DemiBold, primaryText, this));
    QLabel *valueLabel = panelLabel(value, 14, QFont::Normal, valueColor, this);
    valueLabel->setFont(valueFont);
    valueLabel->setObjectName(QStringLiteral("account-row-value"));
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(valueLabel);
    if (footnote)
        texts->addWidget(panelLabel(*footnote, 12, QFont::Normal, withOpacity(secondaryText, 0.8), this, true));
    row->addLayout(texts, 1);
    if (trailing) {
        trailing->setParent(this);
        row->addWidget(trailing, 0, Qt::AlignTop);
    }
}

#include "moc_AccountRowView.cpp"
