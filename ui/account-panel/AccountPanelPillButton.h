#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

// The capsule button of the panel: a title on a filled capsule, optionally outlined. An inactive
// one is drawn faded.
class AccountPanelPillButton final : public QAbstractButton
{
    Q_OBJECT

public:
    AccountPanelPillButton(const QString &title, const QColor &foreground, const QColor &background, std::optional<QColor> border,
                           QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_foreground;
    QColor m_background;
    std::optional<QColor> m_border;
};
