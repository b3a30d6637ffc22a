#pragma once

#include <QWidget>

class UrlOpener;

// The page the dashboard shows in place of its home while a new account has not dictated yet: a
// header with a link to the online guide, a hero picture, a subtitle and three picture cards,
// scaled to the width of the pane. Each appearance is reported to `flow` (one page view per
// appearance).
class NewUserHomeGuideView final : public QWidget
{
    Q_OBJECT

public:
    struct Metrics
    {
        qreal contentWidth = 0;
        qreal scale = 1;
        qreal heroHeight = 0;
        qreal cardWidth = 0;
    };
    static Metrics metrics(qreal paneWidth);
    static inline const char *guideAddress = "https://vendral.example/wiki/getting-started";

    explicit NewUserHomeGuideView(UrlOpener &urlOpener, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRectF linkRect(const Metrics &m) const;

    UrlOpener &m_urlOpener;
};
