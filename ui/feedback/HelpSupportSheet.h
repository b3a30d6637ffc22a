#pragma once

#include "ui/feedback/HelpSupportQRCodeItem.h"
#include "ui/feedback/HelpSupportSheetModel.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class CardShadowEffect;
class DashboardAnimationRunner;
class HelpSupportFAQRow;
class HelpSupportFeedbackInput;
class HelpSupportHeader;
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
// over the whole card. 560 wide, as high as its content, on a white surface with two soft shadows;
// its texts follow the application language while it is shown. It collects the network diagnostics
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
    HelpSupportHeader *header() const { return m_header; }
    HelpSupportFAQRow *faqRow() const { return m_faqRow; }
    HelpSupportFeedbackInput *feedbackInput() const { return m_input; }
    RodaMultilineTextView *editor() const;
    QLabel *counter() const;
    QLabel *errorLine() const { return m_error; }
    HelpSupportSendButton *sendButton() const { return m_send; }
    QPushButton *closeButton() const;
    QPushButton *faqLink() const;
    HelpSupportToast *toast() const { return m_toast; }
    const QList<HelpSupportQRCodeCard *> &qrCards() const { return m_cards; }
    HelpSupportQRZoomOverlay *zoomOverlay() const { return m_zoom; }

    // No part of the sheet is moving: the toast, the send button's phase, the enlarged code.
    bool isSettled() const;

    // Managers on the program's current route.
    static NetworkFactory followingTheRoute();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeBottomRow();
    void sync();
    void placeToast();
    void presentToast(double progress);
    void fade(QWidget *zoom, bool in);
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
    HelpSupportHeader *m_header = nullptr;
    HelpSupportFAQRow *m_faqRow = nullptr;
    HelpSupportFeedbackInput *m_input = nullptr;
    QLabel *m_error = nullptr;
    HelpSupportSendButton *m_send = nullptr;
    HelpSupportToast *m_toast = nullptr;
    CardShadowEffect *m_toastShadow = nullptr;
    DashboardAnimationRunner *m_toastMotion = nullptr;
    // Whether the toast is coming (or there), rather than going (or gone).
    bool m_toastEntering = false;
};
