#include "ui/onboarding/OnboardingLandingStep.h"

#include "core/Localization.h"
#include "onboarding/OnboardingFlow.h"
#include "ui/onboarding/OnboardingPalette.h"
#include "ui/onboarding/OnboardingText.h"
#include "ui/onboarding/PictureCard.h"
#include "ui/onboarding/PrimaryActionButton.h"

#include <QBoxLayout>

OnboardingLandingStep::OnboardingLandingStep(OnboardingFlow &flow, qreal scale, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, qRound(138 * scale), 0, 0);
    column->setSpacing(0);
    auto *title = makeOnboardingLabel(localizedString(QStringLiteral("onboarding_quorvane_landing_title")), 38, QFont::DemiBold,
                                      OnboardingPalette::ink);
    auto *subtitle = makeOnboardingLabel(localizedString(QStringLiteral("onboarding_quorvane_landing_subtitle")), 20,
                                         QFont::Normal, OnboardingPalette::hintGrey);
    for (QLabel *line : {title, subtitle}) {
        line->setAlignment(Qt::AlignHCenter);
        line->setWordWrap(false);
    }
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(qRound(12 * scale));
    column->addWidget(subtitle, 0, Qt::AlignHCenter);
    column->addSpacing(qRound(65 * scale));
    auto *cards = new QHBoxLayout;
    cards->setSpacing(qRound(36 * scale));
    for (const char *name : {"onboarding_feature_scene", "onboarding_feature_precision", "onboarding_feature_natural"})
        cards->addWidget(makeFeatureCard(QString::fromLatin1(name), scale));
    column->addLayout(cards);
    column->setAlignment(cards, Qt::AlignHCenter);
    column->addSpacing(qRound(63 * scale));
    auto *start = new PrimaryActionButton(localizedString(QStringLiteral("onboarding_quorvane_landing_action_start")),
                                          400 * scale, 48, 14, 12, scale);
    connect(start, &PrimaryActionButton::clicked, &flow, &OnboardingFlow::advance);
    column->addWidget(start, 0, Qt::AlignHCenter);
    column->addStretch();
}

#include "moc_OnboardingLandingStep.cpp"
