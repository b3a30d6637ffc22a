#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A card that shows one picture filling a rounded frame, or a plain rounded rectangle when the
// picture is missing: the landing step's feature cards and the hotkey step's keyboard.
class PictureCard final : public QWidget
{
    Q_OBJECT

public:
    PictureCard(const QString &imageName, QSizeF size, qreal cornerRadius, const QColor &fallback, QWidget *parent = nullptr);

    // The picture swaps at once.
    void setImageName(const QString &imageName);
    const QString &imageName() const { return m_imageName; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName;
    qreal m_cornerRadius;
    QColor m_fallback;
};

// A landing-step picture, 330 by 340 scaled.
PictureCard *makeFeatureCard(const QString &imageName, qreal scale);
// The hotkey step's keyboard, its Fn key lit while `highlightFn`; 480 by 380 scaled.
PictureCard *makeKeyboardPreviewCard(bool highlightFn, qreal scale);
QString keyboardPictureName(bool highlightFn);
