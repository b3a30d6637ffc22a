#pragma once

#include "ui/settings/HotkeyToken.h"

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

class HotkeyTooltipIconButton;
class HotkeyTooltipState;

// The shortcut field of a hotkey row: the shortcut as key tokens, a blinking caret while the row
// records, the placeholder while the shortcut is off, and at its right end a button that switches
// the shortcut off (or, while recording, restores the default). It decides nothing: it reports
// clicks, and the row sets what it shows.
class EditableHotkeyArea final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize fieldSize{151, 40};

    struct State
    {
        QList<HotkeyToken> tokens;
        bool isRecording = false;
        bool isEnabled = true;
        bool isDisabled = false; // the shortcut is switched off
        QString placeholder;
        bool offersDisable = false;

        friend bool operator==(const State &, const State &) = default;
    };

    // `tooltips` is the host page's tooltip state and outlives the field.
    explicit EditableHotkeyArea(HotkeyTooltipState &tooltips, QWidget *parent = nullptr);

    const State &state() const { return m_state; }
    void setState(const State &state);
    // The icon button shown now, or null.
    HotkeyTooltipIconButton *iconButton() const { return m_iconButton; }

Q_SIGNALS:
    void startRecordingRequested();
    void disableRequested();
    void resetToDefaultRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildIconButton();
    // The field's width: its standard one, or more where the tokens need it (key names on PC
    // keyboards are longer than the symbols the standard width was made for).
    int widthForState() const;
    void paintTokens(QPainter &painter, const QRectF &area) const;
    void updateCaret(bool wasRecording);

    HotkeyTooltipState &m_tooltips;
    State m_state;
    HotkeyTooltipIconButton *m_iconButton = nullptr;
    qreal m_caretOpacity = 1;
    QVariantAnimation m_caretBlink;
};
