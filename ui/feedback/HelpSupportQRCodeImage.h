#pragma once

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;

// A square QR image loaded from its address once, when made: a grey rounded placeholder until it
// has loaded, and for good when it fails. No retry: a new image loads it anew.
class HelpSupportQRCodeImage final : public QWidget
{
    Q_OBJECT

public:
    HelpSupportQRCodeImage(const QUrl &url, qreal size, QNetworkAccessManager &network, QWidget *parent = nullptr);
    ~HelpSupportQRCodeImage() override;

    bool isLoaded() const { return !m_image.isNull(); }
    bool hasFailed() const { return m_failed; }

    static const QColor placeholderColor;

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    bool m_failed = false;
    QPointer<QNetworkReply> m_reply;
};
