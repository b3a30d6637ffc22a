#include "ui/onboarding/OnboardingContentContainer.h"

#include "ui/onboarding/BackButton.h"
#include "ui/onboarding/ProgressDotsView.h"

#include <QBoxLayout>
#include <QGridLayout>

OnboardingContentContainer::OnboardingContentContainer(OnboardingStep step, std::function<void()> onBack, QWidget *content,
                                                       qreal scale, QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(content, 0, 0, Qt::AlignCenter);
    if (step == OnboardingStep::landing)
        return;
    auto *back = new BackButton(scale);
    connect(back, &BackButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack)
            onBack();
    });
    auto *backRow = new QWidget;
    auto *backLayout = new QHBoxLayout(backRow);
    backLayout->setContentsMargins(qRound(36 * scale), qRound(51 * scale), 0, 0);
    backLayout->addWidget(back);
    grid->addWidget(backRow, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    auto *dotsRow = new QWidget;
    auto *dotsLayout = new QHBoxLayout(dotsRow);
    dotsLayout->setContentsMargins(0, qRound(60 * scale), 0, 0);
    dotsLayout->addWidget(new ProgressDotsView(activeDot(step), 4, scale));
    grid->addWidget(dotsRow, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
}

int OnboardingContentContainer::activeDot(OnboardingStep step)
{
    return int(step) - 1;
}

#include "moc_OnboardingContentContainer.cpp"
