#pragma once

#include <QAbstractButton>
#include <QColor>

class DictionaryAssetImage;

// The clear and save buttons of the dictionary page: a 16-point icon and a title on a rounded
// 82 x 36 surface, whose look the input section sets for its state.
class DictionaryActionButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        QString title;
        QString imageName;
        QColor titleColor;
        QColor backgroundColor;
        bool isEnabled = true;
    };

    explicit DictionaryActionButton(QWidget *parent = nullptr);

    const Look &look() const { return m_look; }
    void setLook(const Look &look);
    // Turns the icon about its centre, in degrees.
    void setIconRotation(qreal degrees);

    QSize sizeHint() const override { return {82, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    qreal m_iconRotation = 0;
};
