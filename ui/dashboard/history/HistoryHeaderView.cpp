#include "ui/dashboard/history/HistoryHeaderView.h"

#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/history/HistoryActionMenuButton.h"
#include "ui/dashboard/history/HistoryBatchHeaderActionButton.h"
#include "ui/widgets/ElidedTextLine.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QHBoxLayout>

HistoryHeaderView::HistoryHeaderView(HistoryPanelState &state, qreal topPadding, bool anchorEnabled, BatchActions batchActions,
                                     QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_anchorEnabled(anchorEnabled)
{
    setObjectName(QStringLiteral("historyHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, int(topPadding), 0, 0);
    row->setSpacing(8);
    m_label = new ElidedTextLine(QString(), viewstyle::systemFont(14, QFont::DemiBold), dashboardpalette::contentBodyText(),
                                 this);
    m_label->setObjectName(QStringLiteral("historyHeaderLabel"));
    row->addWidget(m_label, 1);

    m_menuButton = new HistoryActionMenuButton(m_state, this);
    row->addWidget(m_menuButton);

    m_batchActions = new QWidget(this);
    m_batchActions->setObjectName(QStringLiteral("historyBatchActions"));
    auto *batchRow = new QHBoxLayout(m_batchActions);
    batchRow->setContentsMargins(0, 0, 0, 0);
    batchRow->setSpacing(12);
    auto *exit = new HistoryBatchHeaderActionButton(QStringLiteral("icon_history_batch_exit"), QStringLiteral("arrow.uturn.left"),
                                                    localizedString(QStringLiteral("roda_dashboard_history_batch_exit")),
                                                    std::move(batchActions.onExit), m_batchActions);
    exit->setObjectName(QStringLiteral("historyBatchExit"));
    batchRow->addWidget(exit);
    m_deleteButton = new HistoryBatchHeaderActionButton(QStringLiteral("icon_history_batch_delete"), QStringLiteral("trash"),
                                                        localizedString(QStringLiteral("roda_dashboard_history_batch_delete")),
                                                        std::move(batchActions.onDelete), m_batchActions);
    m_deleteButton->setObjectName(QStringLiteral("historyBatchDelete"));
    batchRow->addWidget(m_deleteButton);
    row->addWidget(m_batchActions);
    // The row is as high as the menu button, whichever trailing element shows.
    setMinimumHeight(int(topPadding) + 28);
    setBatchMode(false, 0);
}

void HistoryHeaderView::setLabel(const QString &label)
{
    m_label->setText(label);
}

QString HistoryHeaderView::label() const
{
    return m_label->text();
}

void HistoryHeaderView::setBatchMode(bool batchMode, qsizetype selectedCount)
{
    m_menuButton->setVisible(!batchMode);
    m_batchActions->setVisible(batchMode);
    m_deleteButton->setActionEnabled(selectedCount > 0);
}

std::optional<QRectF> HistoryHeaderView::menuAnchor(const QWidget *space) const
{
    if (!m_anchorEnabled || m_menuButton->isHidden() || !space)
        return std::nullopt;
    return QRectF(m_menuButton->mapTo(space, QPoint(0, 0)), QSizeF(m_menuButton->size()));
}

#include "moc_HistoryHeaderView.cpp"
