#pragma once

#include "ui/widgets/HeightForWidthCache.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class RodaMessageRow;

// The white card of one day's records, with a thin outline and a divider between each two rows.
// It stacks the rows itself and keeps its height per width: a layout of its own would ask every
// row of the card for its height again each time a record is added to the day.
class HistoryDayCard final : public QWidget
{
public:
    explicit HistoryDayCard(QWidget *parent);

    // Stacks these rows in this order; rows it held that are not among them are left to their owner.
    void setRows(const QList<RodaMessageRow *> &rows);
    QList<RodaMessageRow *> rows() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The rows shown, in order.
    QList<RodaMessageRow *> shownRows() const;
    void placeRows();
    void relayout();

    QList<QPointer<RodaMessageRow>> m_rows;
    QList<QWidget *> m_dividers;
    HeightForWidthCache m_heights;
};
