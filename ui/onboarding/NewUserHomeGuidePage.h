#pragma once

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

private:
    QRectF linkRect(const Metrics &m) const;

    UrlOpener &m_urlOpener;
    const QUrl m_guidePage;
};
