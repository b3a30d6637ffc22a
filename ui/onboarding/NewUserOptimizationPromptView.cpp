#include "ui/onboarding/NewUserOptimizationPromptView.h"

#include "core/Localization.h"
#include "ui/onboarding/NewUserCard.h"
#include "ui/onboarding/OnboardingText.h"

#include <QAbstractButton>
#include <QBoxLayout>

NewUserOptimizationPromptView::NewUserOptimizationPromptView(std::function<void()> onAccept, std::function<void()> onDecline,
                                                             QWidget *parent)
    : QWidget(parent)
{
    QVBoxLayout *column = makeNewUserCardColumn(*this, 459);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(16);
    QLabel *title = makeOnboardingLabel(localizedString(QStringLiteral("new_user_optimization_title")), 20, QFont::DemiBold,
                                        QColor(31, 31, 31));
    title->setAlignment(Qt::AlignHCenter);
    texts->addWidget(title);
    texts->addWidget(makeOnboardingLabel(localizedString(QStringLiteral("new_user_optimization_message")), 16, QFont::Normal,
                                         QColor(158, 158, 158), 6));
    column->addLayout(texts);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(18);
    QAbstractButton *decline = makeNewUserButton(localizedString(QStringLiteral("new_user_optimization_decline")),
                                                 QColor(245, 245, 245), QColor(41, 41, 41), 48, 14);
    QAbstractButton *accept = makeNewUserButton(localizedString(QStringLiteral("new_user_optimization_accept")),
                                                QColor(41, 41, 41), QColor(250, 250, 250), 48, 14);
    decline->setObjectName(QStringLiteral("decline"));
    accept->setObjectName(QStringLiteral("accept"));
    connect(decline, &QAbstractButton::clicked, this, [onDecline = std::move(onDecline)] { onDecline(); });
    connect(accept, &QAbstractButton::clicked, this, [onAccept = std::move(onAccept)] { onAccept(); });
    buttons->addWidget(decline);
    buttons->addWidget(accept);
    column->addLayout(buttons);
}

#include "moc_NewUserOptimizationPromptView.cpp"
