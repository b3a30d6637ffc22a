#pragma once

#include <QWidget>

class QVBoxLayout;

// A white rounded card of the settings page: a title, an optional description, then its rows.
class SettingsCard final : public QWidget
{
    Q_OBJECT

public:
    SettingsCard(const QString &title, const QString &description, QWidget *parent = nullptr);

    void addRow(QWidget *row);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_rows;
};
