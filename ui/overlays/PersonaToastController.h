#pragma once

#include "overlays/NoticeToastPresenting.h"
#include "ui/overlays/OverlayScreens.h"
#include "ui/widgets/TimerSource.h"

#include <QFont>
#include <QPointF>
#include <QSizeF>

#include <memory>

class OverlayPanel;
class OverlayWindows;
class PersonaToastHostView;

// The short notice in a dark pill just above the recording capsule, or near the bottom of the
// screen while the capsule is hidden (a persona switch, a refused microphone switch, a recording
// stopped by a device change). It hides itself after the duration given; a new notice replaces
// the one shown and starts the time again. It has no buttons and never takes the focus.
class PersonaToastController final : public NoticeToastPresenting
{
public:
    PersonaToastController(const OverlayScreens &screens, OverlayWindows &windows, TimerSource &timers);
    ~PersonaToastController() override;
    PersonaToastController(const PersonaToastController &) = delete;
    PersonaToastController &operator=(const PersonaToastController &) = delete;

    void show(const QString &text, const std::optional<QRectF> &anchoringFrame, double duration) override;

    // The panel, absent until the first notice; kept once created.
    OverlayPanel *panel() const { return m_panel.get(); }
    QString currentText() const { return m_currentText; }
    std::optional<QRectF> anchoringFrame() const { return m_anchoringFrame; }

    // 13-point semibold, made once; the pill draws and measures its text in it.
    static const QFont &toastFont();
    // The height of one line of the toast font, whole points.
    static qreal lineHeight();
    // The text block for `text`: 120 to 220 wide, one or two lines high.
    static QSizeF measureText(const QString &text);
    // The panel for `text`: the text block with the pill's paddings, 168 to 268 by 48 to 88.
    static QSizeF panelSize(const QString &text);
    // Where a panel of `width` x `height` goes on a screen whose visible frame is `visibleFrame`:
    // 12 above the anchoring frame (the capsule) when there is one, else centred 12 above the
    // bottom; always inside the visible frame. Bottom-left coordinates.
    static QPointF panelOrigin(qreal width, qreal height, const QRectF &visibleFrame,
                               const std::optional<QRectF> &anchoringFrame);

private:
    void makePanelIfNeeded();
    void updatePanelFrame();
    // The screen to place on: the anchor's, else the pointer's, else the panel's, else the main one.
    std::optional<OverlayScreen> placementScreen() const;
    void hideNow();

    TimerSource &m_timers;
    OverlayWindows &m_windows;
    const OverlayScreens &m_screens;
    std::unique_ptr<OverlayPanel> m_panel;
    PersonaToastHostView *m_hostView = nullptr; // owned by the panel
    std::unique_ptr<TimerSource::Timer> m_hideTimer;
    std::optional<QRectF> m_anchoringFrame;
    QString m_currentText;
};
