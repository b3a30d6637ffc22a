#pragma once

#include "ui/overlays/HandsFreeResultToastBackground.h"
#include "ui/overlays/HandsFreeToastCopyIcon.h"

#include <QPainterPath>
#include <QWidget>

#include <functional>

class HandsFreeToastButton;
class HandsFreeToastLabel;

// The fixed-size card of a hands-free transcription result: title and close button, a subtitle,
// the result on one line (cut with an ellipsis), and a copy pill at the bottom.
class HandsFreeResultToastContent : public QWidget
{
public:
    static constexpr QSize cardSize{296, 160};

    HandsFreeResultToastContent(const QString &title, const QString &text, std::function<void()> copyAction,
                                std::function<void()> dismissAction, const QString &subtitle, QWidget *parent = nullptr);

    bool isHoveringCopy() const;
    void setHoveringCopy(bool hovering);
    bool isHoveringClose() const;
    void setHoveringClose(bool hovering);

    HandsFreeToastButton *copyButton() const { return m_copyButton; }
    HandsFreeToastButton *closeButton() const { return m_closeButton; }
    HandsFreeToastLabel *textLabel() const { return m_textLabel; }

    QPainterPath shape() const { return HandsFreeResultToastBackground::shape(QRectF(rect())); }

    QSize sizeHint() const override { return cardSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HandsFreeToastButton *makeCopyButton(std::function<void()> copyAction);
    void paintCopyShadow(QPainter &painter);

    HandsFreeResultToastBackground m_background;
    HandsFreeToastCopyIcon m_copyIcon;
    QImage m_copyShadow;
    HandsFreeToastButton *m_copyButton = nullptr;
    HandsFreeToastButton *m_closeButton = nullptr;
    HandsFreeToastLabel *m_textLabel = nullptr;
};
