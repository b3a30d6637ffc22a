#pragma once

#include <QWidget>

class PersonaToastContent;

// What the notice panel holds: the pill, filling the panel on a clear background.
class PersonaToastHostView : public QWidget
{
public:
    explicit PersonaToastHostView(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    PersonaToastContent *content() const { return m_content; }

private:
    PersonaToastContent *m_content;
};
