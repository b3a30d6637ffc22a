#pragma once

#include <QAbstractButton>

// The panel's round close button: a cross on a grey disc that lightens under the pointer, with a
// soft shadow below.
class AccountPanelCloseButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AccountPanelCloseButton(QWidget *parent = nullptr);

    bool isHovering() const { return m_isHovering; }
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isHovering = false;
};
