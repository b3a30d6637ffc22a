#include "ui/onboarding/OnboardingPermissionStep.h"

#include "core/Localization.h"
#include "onboarding/OnboardingFlow.h"
#include "ui/onboarding/CompletedStatusRow.h"
#include "ui/onboarding/DemoVideoCard.h"
#include "ui/onboarding/OnboardingContentContainer.h"
#include "ui/onboarding/OnboardingPalette.h"
#include "ui/onboarding/OnboardingText.h"
#include "ui/onboarding/PermissionIconView.h"
#include "ui/onboarding/PrimaryActionButton.h"

#include <QBoxLayout>

namespace {

struct StepLook
{
    PermissionIconStyle icon;
    QColor tint;
    int iconSpacing;
    const char *title;
    const char *subtitle;
    const char *help;
    const char *video;
};

StepLook lookOf(OnboardingStep step)
{
    if (step == OnboardingStep::microphone)
        return {PermissionIconStyle::microphone,
                OnboardingPalette::orangeTint,
                20,
                "onboarding_quorvane_permission_microphone_title",
                "onboarding_quorvane_permission_microphone_subtitle",
                "onboarding_quorvane_permission_microphone_help",
                "mic"};
    return {PermissionIconStyle::paste,
            OnboardingPalette::blueTint,
            28,
            "onboarding_quorvane_permission_accessibility_title",
            "onboarding_quorvane_permission_accessibility_subtitle",
            "onboarding_quorvane_permission_accessibility_help",
            "paste"};
}

QString text(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

} // namespace

OnboardingPermissionStep::OnboardingPermissionStep(OnboardingFlow &flow, OnboardingStep step, qreal scale, QWidget *parent)
    : QWidget(parent)
    , m_flow(flow)
    , m_step(step)
{
    const StepLook look = lookOf(step);
    auto *left = new QWidget;
    left->setFixedSize(qRound(420 * scale), qRound(340 * scale));
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PermissionIconView(look.icon, look.tint, scale), 0, Qt::AlignLeft);
    column->addSpacing(qRound(look.iconSpacing * scale));
    column->addWidget(makeOnboardingLabel(text(look.title), 24, QFont::DemiBold, OnboardingPalette::ink, 12 * scale));
    column->addSpacing(qRound(18 * scale));
    column->addWidget(
        makeOnboardingLabel(text(look.subtitle), 14, QFont::Normal, OnboardingPalette::secondaryInk, 8 * scale, -0.16));
    if (isGranted()) {
        column->addSpacing(qRound(18 * scale));
        column->addWidget(new CompletedStatusRow(scale), 0, Qt::AlignLeft);
    } else {
        column->addSpacing(qRound(12 * scale));
        column->addWidget(makeOnboardingLabel(text(look.help), 12, QFont::Normal, OnboardingPalette::hintGrey, 4 * scale));
    }
    column->addStretch();
    const bool granted = isGranted();
    auto *button = new PrimaryActionButton(granted ? text("onboarding_quorvane_common_next")
                                                   : text("onboarding_quorvane_permission_action_authorize"),
                                           420 * scale, 48, 14, 12, scale);
    connect(button, &PrimaryActionButton::clicked, &flow, granted ? &OnboardingFlow::advance : &OnboardingFlow::authorize);
    column->addWidget(button);

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(80 * scale));
    row->addWidget(left);
    row->addWidget(new DemoVideoCard(QString::fromLatin1(look.video), text("onboarding_quorvane_demo_fallback_title"), scale));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnboardingContentContainer(
        step, [&flow] { flow.goBack(); }, content, scale));
}

bool OnboardingPermissionStep::isGranted() const
{
    const PermissionStates states = m_flow.permissionStates();
    return m_step == OnboardingStep::microphone ? states.microphoneGranted : states.accessibilityGranted;
}

#include "moc_OnboardingPermissionStep.cpp"
