#pragma once

#include <QPixmap>
#include <QWidget>

// A picture of the onboarding step that was, lying over the step that replaced it and fading out
// with ease in and out in 0.2 s, so that the steps cross-fade on the white page. It stays over
// every page built meanwhile and takes the presses meant for them until the new step is shown:
// the second click of a double click on a step's button does nothing on the step it brought. It
// deletes itself at the end.
class StepFadeOut final : public QWidget
{
    Q_OBJECT

public:
    // Lays the fading picture of `page` over it, in its parent; nothing when `page` is not on
    // screen.
    static void play(QWidget &page);

    qreal opacity() const { return m_opacity; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    StepFadeOut(const QPixmap &picture, QWidget &parent);

    QPixmap m_picture;
    qreal m_opacity = 1;
};
