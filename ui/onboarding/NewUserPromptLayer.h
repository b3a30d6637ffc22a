#pragma once

#include <QWidget>

class NewUserFlow;
class UrlOpener;

// What a dashboard lays over its whole window while a new-user card is up: the 20 % black mask
// and, centred above it from lowest to highest, the benefit-upgrade notice, the welcome prompt
// and the optimisation-plan question, as the new-user state says. Hidden while no card is up.
class NewUserPromptLayer final : public QWidget
{
    Q_OBJECT

public:
    NewUserPromptLayer(NewUserFlow &flow, UrlOpener &urlOpener, QWidget *parent = nullptr);

private:
    void rebuild();

    NewUserFlow &m_flow;
    UrlOpener &m_urlOpener;
    QWidget *m_cards = nullptr;
    // What the cards were built for.
    int m_shown = -1;
};
