#pragma once

#include <QAbstractButton>

#include <functional>

class HistoryActionIcon;

// An exit or delete button of the history header in batch mode: icon and title on a hover fill.
// Disabled, it is drawn faded, shows no pointing hand and ignores clicks.
class HistoryBatchHeaderActionButton final : public QAbstractButton
{
    Q_OBJECT

public:
    HistoryBatchHeaderActionButton(const QString &iconName, const QString &fallbackSystemName, const QString &title,
                                   std::function<void()> action, QWidget *parent = nullptr);

    void setActionEnabled(bool enabled);
    bool isActionEnabled() const { return m_isEnabled; }
    bool isHovering() const { return m_isHovering; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_isEnabled = true;
    bool m_isHovering = false;
    HistoryActionIcon *m_icon = nullptr;
};
