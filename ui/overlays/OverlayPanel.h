#pragma once

#include "ui/overlays/OverlayScreens.h"

#include <QPainterPath>
#include <QWidget>

#include <functional>

class OverlayWindows;

// The window of an overlay: frameless, above other windows, on every desktop, and never taking
// the keyboard focus from the application being dictated into (it shows without activating).
// Its content widget fills it and draws on a transparent background. Without a compositor the
// transparent parts would show black, so the panel then cuts itself to the shape of the content's
// card and the card shows opaque.
class OverlayPanel : public QWidget
{
    Q_OBJECT

public:
    // `cardShape` gives the outline of the visible card in the panel's own coordinates.
    OverlayPanel(OverlayWindows &windows, const OverlayScreens &screens, QSize size, std::function<QPainterPath()> cardShape);

    // Takes the content over and lets it fill the panel.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Fully opaque, in front, on every desktop; the application is not activated.
    void orderFront();
    void orderOut();

    // The frame in the overlays' coordinates (origin at the bottom left of the primary display).
    QRectF frameOnScreen() const;
    // Moves and sizes the panel unless it already has this frame.
    void setFrameOnScreen(const QRectF &frame);

    // Whether translucent parts are blended with what lies beneath.
    bool isTranslucent() const { return m_translucent; }
    // Cuts the panel to the card again, after the card changed its outline without a resize.
    void refreshCardShape();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    OverlayWindows &m_windows;
    const OverlayScreens &m_screens;
    std::function<QPainterPath()> m_cardShape;
    QWidget *m_content = nullptr;
    bool m_translucent;
};
