#pragma once

#include "ui/feedback/HelpSupportSheetModel.h"

#include <QWidget>

class HelpSupportSendButton;
class HelpSupportToast;
class QLabel;
class QPushButton;
class RodaMultilineTextView;

// The help and support card: a title with a close button, the FAQ link, the feedback field with
// its counter, the support note, the send button and the error of a failed send, with the green
// toast over it after a success. 560 wide, as high as its content. It collects the network
// diagnostics while it is shown.
class HelpSupportSheet final : public QWidget
{
    Q_OBJECT

public:
    HelpSupportSheet(HelpSupportSheetModel::Services services, std::function<void()> onClose, QWidget *parent = nullptr);
    ~HelpSupportSheet() override;

    HelpSupportSheetModel &model() const { return *m_model; }
    RodaMultilineTextView *editor() const { return m_editor; }
    QLabel *counter() const { return m_counter; }
    QLabel *errorLine() const { return m_error; }
    HelpSupportSendButton *sendButton() const { return m_send; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *faqLink() const { return m_faq; }
    HelpSupportToast *toast() const { return m_toast; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeFAQRow();
    QWidget *makeFeedbackInput();
    QWidget *makeBottomRow();
    void sync();
    void placeToast();

    HelpSupportSheetModel *m_model;
    RodaMultilineTextView *m_editor = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_error = nullptr;
    HelpSupportSendButton *m_send = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_faq = nullptr;
    HelpSupportToast *m_toast = nullptr;
};
