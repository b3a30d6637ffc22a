#pragma once

#include <QColor>
#include <QWidget>

// The picture and fallback glyph of each step's icon.
enum class PermissionIconStyle {
    microphone,
    paste,
    hotkey,
    practice,
};

// The coloured square icon at the top of a step: its picture, or a rounded square in
// `backgroundColor` with a white glyph. 52 by 52, scaled.
class PermissionIconView final : public QWidget
{
    Q_OBJECT

public:
    PermissionIconView(PermissionIconStyle style, const QColor &backgroundColor, qreal scale, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PermissionIconStyle m_style;
    QColor m_backgroundColor;
    qreal m_scale;
};
