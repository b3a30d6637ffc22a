#pragma once

#include "onboarding/HotkeyCaptureStatus.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// The hotkey step's field, 420 wide (scaled): at rest the current shortcut as text; while
// recording its key caps with a blinking cursor; after a refused attempt a placeholder in a red
// border, with the reason right-aligned above it (too many keys: the keys without cursor and a
// grey hint). A click anywhere in the 420 by 52 field calls `onTap`; the message line does not.
class HotkeyCaptureArea final : public QWidget
{
    Q_OBJECT

public:
    HotkeyCaptureArea(const HotkeyCaptureStatus &status, const QString &displayText, const QStringList &displayTokens,
                      std::function<void()> onTap, qreal scale, QWidget *parent = nullptr);

    // The rectangle of the field, below the message line.
    QRect fieldRect() const;
    bool showsCursor() const;
    qreal cursorOpacity() const { return m_cursorOpacity; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void paintSelector(QPainter &painter, const QRectF &field) const;
    void paintFieldContent(QPainter &painter, const QRectF &field) const;

    HotkeyCaptureStatus m_status;
    QString m_displayText;
    QStringList m_displayTokens;
    std::function<void()> m_onTap;
    qreal m_scale;
    qreal m_cursorOpacity = 1.0;
    QVariantAnimation *m_blink = nullptr;
};
