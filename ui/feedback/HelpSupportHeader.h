#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The help sheet's header, 56 high: the title with its short white bar under it, and the close
// button, which works at any time (also while a send runs).
class HelpSupportHeader final : public QWidget
{
    Q_OBJECT

public:
    explicit HelpSupportHeader(std::function<void()> onClose, QWidget *parent = nullptr);

    QLabel *title() const { return m_title; }
    QPushButton *closeButton() const { return m_close; }

private:
    QLabel *m_title;
    QPushButton *m_close;
};
