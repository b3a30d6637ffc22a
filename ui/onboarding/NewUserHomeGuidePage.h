#pragma once

#include <QHash>
#include <QImage>
#include <QUrl>
#include <QWidget>

class UrlOpener;

// What the new-user home guide scrolls: a header with a link to the online guide, a hero picture,
// a subtitle and three picture cards, scaled to the width of the pane it is laid out for.
class NewUserHomeGuidePage final : public QWidget
{
    Q_OBJECT

public:
    struct Metrics
    {
        qreal contentWidth = 0;
        qreal scale = 1;
        qreal heroHeight = 0;
        qreal cardWidth = 0;
        // From the top padding to the bottom padding, both included.
        qreal contentHeight = 0;
    };
    static Metrics metrics(qreal paneWidth);

    // The header's link opens `guidePage`, the getting-started page of the product's wiki.
    NewUserHomeGuidePage(UrlOpener &urlOpener, QUrl guidePage, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRectF linkRect(const Metrics &m) const;
    void paintPicture(QPainter &painter, const QRectF &area, const QColor &backdrop, const QString &name, bool fill);
    // The picture `name` at the size it is drawn into `box` (null when there is none), decoded
    // once and kept until the page is resized, moves to a screen of another pixel ratio or is
    // hidden: decoding the pictures on every paint took 20 to 50 ms each time the page scrolled
    // (the hero is 2160 by 847 pixels), and keeping them at their own size would hold 10 MB.
    QImage picture(const QString &name, const QSizeF &box, bool fill);

    UrlOpener &m_urlOpener;
    const QUrl m_guidePage;
    QHash<QString, QImage> m_pictures;
    qreal m_picturesRatio = 0;
};
