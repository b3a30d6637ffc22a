#pragma once

#include <QAbstractButton>

class Pasteboard;

// Copies one value to the desktop's pasteboard as plain text, replacing whatever it held.
class AccountCopyButton final : public QAbstractButton
{
    Q_OBJECT

public:
    AccountCopyButton(QString value, Pasteboard &pasteboard, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_value;
    Pasteboard &m_pasteboard;
};
