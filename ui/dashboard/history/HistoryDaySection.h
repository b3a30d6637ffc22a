#pragma once

#include <QList>
#include <QWidget>

class HistoryDayCard;
class QLabel;
class RodaMessageRow;

// One day of the history list: its label (the first day's stays hidden, the header shows it) above
// a white card of the day's rows with a divider between each two. The rows are made by the panel
// and handed over; a row kept across history changes keeps its widget and its hover.
class HistoryDaySection final : public QWidget
{
public:
    explicit HistoryDaySection(QWidget *parent);

    void setLabel(const QString &label, bool shown);
    QString label() const;
    bool isLabelShown() const;
    // Lays out these rows in this order; rows it held that are not among them are left to their
    // owner (the panel deletes the ones no day holds).
    void setRows(const QList<RodaMessageRow *> &rows);
    QList<RodaMessageRow *> rows() const;

private:
    QLabel *m_label = nullptr;
    HistoryDayCard *m_card = nullptr;
};
