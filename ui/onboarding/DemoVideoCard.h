#pragma once

#include <QString>
#include <QWidget>

class EdgeToEdgeLoopingVideo;

// The looping demo clip of a permission step on a near-white rounded card, 480 by 380 scaled.
// Without a clip the card shows `fallbackTitle` in light grey; when the system cannot play the
// clip it shows the clip's still picture ("<name>_still"), or the title, with a line saying that
// nothing is wrong.
class DemoVideoCard final : public QWidget
{
    Q_OBJECT

public:
    enum class Face {
        title,
        playing,
        still,
    };

    DemoVideoCard(const QString &videoName, const QString &fallbackTitle, qreal scale, QWidget *parent = nullptr);

    Face face() const { return m_face; }
    // What the card shows once playback has failed.
    void showStill();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_videoName;
    QString m_fallbackTitle;
    qreal m_scale;
    Face m_face = Face::title;
    EdgeToEdgeLoopingVideo *m_video = nullptr;
};
