#pragma once

#include "dashboard/GlobalToastPresentation.h"

#include <QWidget>

// The card of one dashboard toast: an icon and at most two lines of text on a white rounded
// card with the style's tint and border. 280 wide; 48 high when the text fits one line, else 73.
// It takes no clicks.
class GlobalToastView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal width = 280;
    static constexpr qreal messageWidth = width - 2 * 20 - 16 - 8;

    explicit GlobalToastView(GlobalToastPresentation presentation, QWidget *parent = nullptr);

    const GlobalToastPresentation &presentation() const { return m_presentation; }
    static qreal heightFor(const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintIcon(QPainter &painter, const QRectF &box) const;

    GlobalToastPresentation m_presentation;
};
