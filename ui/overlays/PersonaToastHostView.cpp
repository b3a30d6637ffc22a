#include "ui/overlays/PersonaToastHostView.h"

#include "ui/overlays/PersonaToastContent.h"

#include <QBoxLayout>

PersonaToastHostView::PersonaToastHostView(QWidget *parent)
    : QWidget(parent)
    , m_content(new PersonaToastContent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
}

QString PersonaToastHostView::text() const
{
    return m_content->text();
}

void PersonaToastHostView::setText(const QString &text)
{
    m_content->setText(text);
}
