#pragma once

#include "referral/FissionLedgerEntry.h"

#include <QString>
#include <QWidget>

class QLabel;

// One ledger entry: its title and date line on the left, the signed amount on the right, on a
// light rounded background.
class LedgerRow final : public QWidget
{
    Q_OBJECT

public:
    LedgerRow(const FissionLedgerEntry &entry, const QString &dateLine, QWidget *parent = nullptr);

    const FissionLedgerEntry &entry() const { return m_entry; }
    QString titleText() const;
    QString dateText() const;
    QString amountText() const;
    QColor amountColor() const;

    static const QColor titleColor;
    static const QColor dateColor;
    static const QColor negativeColor;
    static const QColor positiveColor;
    static const QColor backgroundColor;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FissionLedgerEntry m_entry;
    QLabel *m_title;
    QLabel *m_date;
    QLabel *m_amount;
};
