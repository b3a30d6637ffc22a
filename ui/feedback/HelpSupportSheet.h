#pragma once

#include "ui/feedback/HelpSupportQRCodeItem.h"
#include "ui/feedback/HelpSupportSheetModel.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class HelpSupportQRCodeCard;
class HelpSupportQRZoomOverlay;
class HelpSupportSendButton;
class HelpSupportToast;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class RodaMultilineTextView;

// The help and support card: a title with a close button, the FAQ link, the feedback field with
// its counter, the support note, the send button and the error of a failed send, with the green
// toast over it after a success, and the community QR codes, one of which may be shown enlarged
// over the whole card. 560 wide, as high as its content. It collects the network diagnostics
// while it is shown; the QR images load through a manager made on the program's route.
class HelpSupportSheet final : public QWidget
{
    Q_OBJECT

public:
    using NetworkFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;

    HelpSupportSheet(HelpSupportSheetModel::Services services, std::function<void()> onClose,
                     NetworkFactory makeNetwork = followingTheRoute(), QWidget *parent = nullptr);
    ~HelpSupportSheet() override;

    HelpSupportSheetModel &model() const { return *m_model; }
    RodaMultilineTextView *editor() const { return m_editor; }
    QLabel *counter() const { return m_counter; }
    QLabel *errorLine() const { return m_error; }
    HelpSupportSendButton *sendButton() const { return m_send; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *faqLink() const { return m_faq; }
    HelpSupportToast *toast() const { return m_toast; }
    const QList<HelpSupportQRCodeCard *> &qrCards() const { return m_cards; }
    HelpSupportQRZoomOverlay *zoomOverlay() const { return m_zoom; }

    // Managers on the program's current route.
    static NetworkFactory followingTheRoute();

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
    QWidget *makeQRRow();
    void setHoveredQRCode(std::optional<QUuid> id);
    void selectQRCode(const std::optional<HelpSupportQRCodeItem> &item);

    const QUrl m_webHost;
    HelpSupportSheetModel *m_model;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::optional<QUuid> m_hoveredQRCodeID;
    std::optional<HelpSupportQRCodeItem> m_selectedQRCode;
    QList<HelpSupportQRCodeCard *> m_cards;
    HelpSupportQRZoomOverlay *m_zoom = nullptr;
    RodaMultilineTextView *m_editor = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_error = nullptr;
    HelpSupportSendButton *m_send = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_faq = nullptr;
    HelpSupportToast *m_toast = nullptr;
};
