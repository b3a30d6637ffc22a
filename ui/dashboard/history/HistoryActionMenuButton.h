#pragma once

#include <QAbstractButton>

class HistoryPanelState;
class QVariantAnimation;

// The "…" button of the history header: closes the action menu when it is open, and otherwise
// opens it one turn of the event loop after the click, so that the click itself is over before
// the menu's outside-click handling can see anything.
class HistoryActionMenuButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit HistoryActionMenuButton(HistoryPanelState &state, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void toggleMenu();
    void animateHover(bool hovering);

    HistoryPanelState &m_state;
    QVariantAnimation *m_hover = nullptr;
};
