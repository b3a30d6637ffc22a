#include "ui/onboarding/OnboardingHotkeyStep.h"

#include "core/Localization.h"
#include "input/hotkeys/HotkeyCaptureField.h"
#include "onboarding/OnboardingFlow.h"
#include "ui/onboarding/HotkeyCaptureArea.h"
#include "ui/onboarding/OnboardingContentContainer.h"
#include "ui/onboarding/OnboardingPalette.h"
#include "ui/onboarding/OnboardingText.h"
#include "ui/onboarding/PermissionIconView.h"
#include "ui/onboarding/PictureCard.h"
#include "ui/onboarding/PrimaryActionButton.h"

#include <QBoxLayout>

OnboardingHotkeyStep::OnboardingHotkeyStep(OnboardingFlow &flow, GlobalKeyboard &keyboard, qreal scale, QWidget *parent)
    : QWidget(parent)
    , m_flow(flow)
    , m_scale(scale)
    , m_field(new HotkeyCaptureField(keyboard, this))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_field->setAllowsFnOnly(true);
    m_field->setFixedSize(0, 0);
    connect(m_field, &HotkeyCaptureField::captured, &flow, &OnboardingFlow::handleCapturedHotkey);
    connect(m_field, &HotkeyCaptureField::invalidCombination, &flow,
            [&flow] { flow.handleCaptureRejected(HotkeyCaptureStatus::errorInvalid()); });
    connect(m_field, &HotkeyCaptureField::tooManyKeys, &flow,
            [&flow] { flow.handleCaptureRejected(HotkeyCaptureStatus::tooManyKeys()); });
    connect(m_field, &HotkeyCaptureField::reservedShortcut, &flow, &OnboardingFlow::handleReservedShortcut);
    connect(m_field, &HotkeyCaptureField::cancelled, &flow, &OnboardingFlow::cancelHotkeyRecording);
    connect(&flow, &OnboardingFlow::changed, this, &OnboardingHotkeyStep::refresh);
    refresh();
}

// The capture field may report a cancel as it goes; the flow has moved on by then.
OnboardingHotkeyStep::~OnboardingHotkeyStep()
{
    disconnect(m_field, nullptr, &m_flow, nullptr);
    disconnect(&m_flow, nullptr, this, nullptr);
}

void OnboardingHotkeyStep::refresh()
{
    if (m_field->isActive() != m_flow.isHotkeyRecording())
        m_field->setActive(m_flow.isHotkeyRecording());
    QWidget *content = buildContent();
    if (m_content) {
        delete m_layout->replaceWidget(m_content, content);
        m_content->deleteLater();
    } else {
        m_layout->addWidget(content);
    }
    m_content = content;
}

QWidget *OnboardingHotkeyStep::buildContent()
{
    const qreal scale = m_scale;
    auto *left = new QWidget;
    left->setFixedSize(qRound(420 * scale), qRound(340 * scale));
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PermissionIconView(PermissionIconStyle::hotkey, OnboardingPalette::greenTint, scale), 0, Qt::AlignLeft);
    column->addSpacing(qRound(28 * scale));
    column->addWidget(makeOnboardingLabel(localizedString(QStringLiteral("onboarding_quorvane_hotkey_title")), 24,
                                          QFont::DemiBold, OnboardingPalette::ink));
    column->addSpacing(qRound(18 * scale));
    column->addWidget(
        makeOnboardingLabel(m_flow.hotkeySubtitleText(), 16, QFont::Normal, OnboardingPalette::secondaryInk, 8 * scale, -0.16));
    column->addStretch();
    OnboardingFlow &flow = m_flow;
    column->addWidget(new HotkeyCaptureArea(
        m_flow.hotkeyStatus(), m_flow.hotkeyDisplayText(), m_flow.hotkeyTokens(), [&flow] { flow.startHotkeyRecording(); },
        scale));
    column->addSpacing(qRound(16 * scale));
    auto *next = new PrimaryActionButton(localizedString(QStringLiteral("onboarding_quorvane_common_next")), 420 * scale, 48, 14,
                                         12, scale);
    connect(next, &PrimaryActionButton::clicked, &m_flow, &OnboardingFlow::confirmHotkeyStep);
    column->addWidget(next);

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(80 * scale));
    row->addWidget(left);
    row->addWidget(makeKeyboardPreviewCard(m_flow.fnKeyHighlighted(), scale));
    return new OnboardingContentContainer(
        OnboardingStep::hotkey, [&flow] { flow.goBack(); }, content, scale);
}

#include "moc_OnboardingHotkeyStep.cpp"
