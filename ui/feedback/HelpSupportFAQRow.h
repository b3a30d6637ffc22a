#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The help sheet's line that leads to the FAQ page: a grey hint and the orange link with its mark.
class HelpSupportFAQRow final : public QWidget
{
    Q_OBJECT

public:
    explicit HelpSupportFAQRow(std::function<void()> openFAQ, QWidget *parent = nullptr);

    QLabel *hint() const { return m_hint; }
    QPushButton *link() const { return m_link; }

private:
    QLabel *m_hint;
    QPushButton *m_link;
};
