#include "ui/onboarding/OnboardingPracticeStep.h"

#include "core/Localization.h"
#include "onboarding/OnboardingFlow.h"
#include "ui/onboarding/ChatDemoCard.h"
#include "ui/onboarding/HotkeyTokenPill.h"
#include "ui/onboarding/OnboardingContentContainer.h"
#include "ui/onboarding/OnboardingPalette.h"
#include "ui/onboarding/OnboardingSingleLineTextView.h"
#include "ui/onboarding/OnboardingText.h"
#include "ui/onboarding/PermissionIconView.h"
#include "ui/onboarding/PrimaryActionButton.h"
#include "ui/onboarding/SecondaryOutlineButton.h"

#include <QBoxLayout>

OnboardingPracticeStep::OnboardingPracticeStep(OnboardingFlow &flow, qreal scale, QWidget *parent)
    : QWidget(parent)
    , m_flow(flow)
    , m_chat(new ChatDemoCard(flow.hotkeyDisplayText(), scale))
    , m_next(new PrimaryActionButton(localizedString(QStringLiteral("onboarding_quorvane_common_next")), 205 * scale, 52, 14, 12,
                                     scale))
{
    auto *left = new QWidget;
    left->setFixedSize(qRound(420 * scale), qRound(340 * scale));
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PermissionIconView(PermissionIconStyle::practice, OnboardingPalette::violetTint, scale), 0,
                      Qt::AlignLeft);
    column->addSpacing(qRound(28 * scale));
    auto *title = new QHBoxLayout;
    title->setSpacing(qRound(8 * scale));
    title->addWidget(makeOnboardingLabel(localizedString(QStringLiteral("onboarding_quorvane_practice_title_prefix")), 24,
                                         QFont::DemiBold, OnboardingPalette::ink));
    title->addWidget(new HotkeyTokenPill(flow.hotkeyTokens(), scale));
    title->addWidget(makeOnboardingLabel(localizedString(QStringLiteral("onboarding_quorvane_practice_title_suffix")), 24,
                                         QFont::DemiBold, OnboardingPalette::ink));
    title->addStretch();
    column->addLayout(title);
    column->addSpacing(qRound(16 * scale));
    column->addWidget(makeOnboardingLabel(localizedString(QStringLiteral("onboarding_quorvane_practice_hint")), 14, QFont::Normal,
                                          OnboardingPalette::secondaryInk, 8 * scale, -0.16));
    column->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(qRound(10 * scale));
    auto *skip = new SecondaryOutlineButton(localizedString(QStringLiteral("onboarding_quorvane_practice_skip")), 205 * scale, 52,
                                            14, scale);
    connect(skip, &SecondaryOutlineButton::clicked, &flow, &OnboardingFlow::skipPractice);
    connect(m_next, &PrimaryActionButton::clicked, &flow, [&flow] { flow.finishPractice(false); });
    buttons->addWidget(skip);
    buttons->addWidget(m_next);
    column->addLayout(buttons);

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(80 * scale));
    row->addWidget(left);
    row->addWidget(m_chat);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnboardingContentContainer(
        OnboardingStep::practice, [&flow] { flow.goBack(); }, content, scale));

    OnboardingSingleLineTextView &field = m_chat->field();
    connect(&field, &OnboardingSingleLineTextView::textEdited, &flow, &OnboardingFlow::setPracticeInput);
    connect(&field, &OnboardingSingleLineTextView::focusChanged, &flow, &OnboardingFlow::setPracticeInputFocused);
    connect(&flow, &OnboardingFlow::changed, this, &OnboardingPracticeStep::refresh);
    refresh();
}

// The field gives up the focus while it goes: that is no user's doing.
OnboardingPracticeStep::~OnboardingPracticeStep()
{
    disconnect(&m_chat->field(), nullptr, &m_flow, nullptr);
    disconnect(&m_flow, nullptr, this, nullptr);
}

void OnboardingPracticeStep::refresh()
{
    m_next->setEnabled(m_flow.demoSpoken());
    OnboardingSingleLineTextView &field = m_chat->field();
    field.setText(m_flow.practiceInput());
    field.setFocused(m_flow.practiceInputFocused());
}

#include "moc_OnboardingPracticeStep.cpp"
