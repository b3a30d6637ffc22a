#pragma once

#include "referral/FissionStatus.h"

#include <QWidget>

#include <functional>
#include <optional>

class NewUserFlow;
class UrlOpener;

// What a dashboard lays over its whole window while a new-user card is up: the 20 % black mask
// and, centred above it from lowest to highest, the benefit-upgrade notice, the welcome prompt
// and the optimisation-plan question, as the new-user state says. Hidden while no card is up.
// `referralStatus` gives the status the notice's days and member sentence come from.
class NewUserPromptLayer final : public QWidget
{
    Q_OBJECT

public:
    NewUserPromptLayer(NewUserFlow &flow, UrlOpener &urlOpener, std::function<std::optional<FissionStatus>()> referralStatus,
                       QWidget *parent = nullptr);

private:
    void rebuild();

    NewUserFlow &m_flow;
    UrlOpener &m_urlOpener;
    std::function<std::optional<FissionStatus>()> m_referralStatus;
    QWidget *m_cards = nullptr;
    // What the cards were built for.
    int m_shown = -1;
};
