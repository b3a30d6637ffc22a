#pragma once

#include "ui/feedback/HelpSupportSheet.h"

#include <QPointer>
#include <QWidget>

// Presents the help sheet over a window: a black layer at 22 % over the whole window, which
// closes the sheet when clicked, and the sheet centred on it, 40 from the window's edges at
// least. Every presentation starts a new sheet.
class HelpSupportOverlay final : public QWidget
{
    Q_OBJECT

public:
    using SheetFactory = std::function<HelpSupportSheet *(std::function<void()> onClose, QWidget *parent)>;

    // `window` hosts the overlay as a child covering it; `makeSheet` builds each presentation's sheet.
    HelpSupportOverlay(QWidget &window, SheetFactory makeSheet);

    void present();
    void dismiss();
    bool isPresenting() const { return isVisible(); }
    HelpSupportSheet *sheet() const { return m_sheet; }

Q_SIGNALS:
    void isPresentingChanged(bool presenting);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();

    QWidget &m_window;
    SheetFactory m_makeSheet;
    QPointer<HelpSupportSheet> m_sheet;
};
