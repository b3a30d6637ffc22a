#pragma once

#include "ui/overlays/HandsFreeToastCopyIcon.h"

#include <QPainterPath>
#include <QWidget>

#include <functional>

class HandsFreeToastButton;
class HandsFreeToastLabel;

// The compact dark card of the hands-free toast for notices: a title, a text of up to six lines,
// and copy and close buttons at the bottom right. 336 wide; its height follows the text.
class HandsFreeToastContent : public QWidget
{
public:
    static constexpr int cardWidth = 336;

    HandsFreeToastContent(const QString &title, const QString &text, std::function<void()> copyAction,
                          std::function<void()> dismissAction, bool showsCopyButton, QWidget *parent = nullptr);

    bool isHoveringCopy() const;
    void setHoveringCopy(bool hovering);
    bool isHoveringClose() const;
    void setHoveringClose(bool hovering);

    // Absent when the card shows no copy button.
    HandsFreeToastButton *copyButton() const { return m_copyButton; }
    HandsFreeToastButton *closeButton() const { return m_closeButton; }
    HandsFreeToastLabel *textLabel() const { return m_textLabel; }

    // The card's outline in its own coordinates.
    QPainterPath shape() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HandsFreeToastCopyIcon m_copyIcon;
    HandsFreeToastButton *m_copyButton = nullptr;
    HandsFreeToastButton *m_closeButton = nullptr;
    HandsFreeToastLabel *m_textLabel = nullptr;
};
