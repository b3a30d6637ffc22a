#include "ui/feedback/HelpSupportQRCodeImage.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

const QColor HelpSupportQRCodeImage::placeholderColor(245, 245, 245);

HelpSupportQRCodeImage::HelpSupportQRCodeImage(const QUrl &url, qreal size, QNetworkAccessManager &network, QWidget *parent)
    : QWidget(parent)
{
    const int side = int(std::lround(size));
    setFixedSize(side, side);
    m_reply = network.get(QNetworkRequest(url));
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        QNetworkReply *reply = m_reply;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
            m_image.loadFromData(reply->readAll());
        m_failed = m_image.isNull();
        reply->deleteLater();
        update();
        Q_EMIT finished();
    });
}

HelpSupportQRCodeImage::~HelpSupportQRCodeImage()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void HelpSupportQRCodeImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_image.isNull()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(shape, placeholderColor);
        return;
    }
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, m_image);
}

#include "moc_HelpSupportQRCodeImage.cpp"
