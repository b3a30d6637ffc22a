#pragma once

#include <QWidget>

class AccountDeletionFlow;
class AccountPanelPillButton;
class QLabel;
class QLineEdit;
class QScrollArea;

// The dialog in which the signed-in user confirms the deletion of the account: over a dimmed
// panel, a white card with the title, the service's deletion notice (scrolling when it is
// taller than 260 points), the field for the phone number's last four digits, the flow's message
// and the cancel and delete buttons. It shows the deletion flow's state and sends it the user's
// input; while the request runs nothing in it takes input.
class AccountDeleteConfirmationOverlay final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int deleteNoticeMaxHeight = 260;
    static constexpr int maximumCardWidth = 420;

    // Covers `parent`; rounded corners when the panel is presented with a close action.
    AccountDeleteConfirmationOverlay(AccountDeletionFlow &flow, bool isModalPresentation, QWidget *parent);

    QWidget *card() const { return m_card; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildCard();
    void refresh();
    void layOutCard();

    AccountDeletionFlow &m_flow;
    bool m_isModalPresentation;
    QWidget *m_card;
    QLabel *m_notice = nullptr;
    QScrollArea *m_noticeScroll = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
    AccountPanelPillButton *m_cancel = nullptr;
    AccountPanelPillButton *m_delete = nullptr;
    AccountPanelPillButton *m_deleting = nullptr;
};
