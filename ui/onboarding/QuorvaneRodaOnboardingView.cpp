#include "ui/onboarding/QuorvaneRodaOnboardingView.h"

#include "onboarding/OnboardingFlow.h"
#include "ui/onboarding/OnboardingHotkeyStep.h"
#include "ui/onboarding/OnboardingLandingStep.h"
#include "ui/onboarding/OnboardingPermissionStep.h"
#include "ui/onboarding/OnboardingPracticeStep.h"
#include "ui/onboarding/StepFadeOut.h"

#include <QBoxLayout>
#include <QResizeEvent>

QuorvaneRodaOnboardingView::QuorvaneRodaOnboardingView(OnboardingFlow &flow, GlobalKeyboard &keyboard, QWidget *parent)
    : QWidget(parent)
    , m_flow(flow)
    , m_keyboard(keyboard)
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&flow, &OnboardingFlow::stepChanged, this, &QuorvaneRodaOnboardingView::rebuild);
    connect(&flow, &OnboardingFlow::changed, this, [this] {
        const OnboardingStep step = m_flow.step();
        if (step == OnboardingStep::microphone || step == OnboardingStep::accessibility)
            rebuild();
    });
    rebuild();
}

// The page's field gives up the focus while it goes, which the flow would report back here.
QuorvaneRodaOnboardingView::~QuorvaneRodaOnboardingView()
{
    disconnect(&m_flow, nullptr, this, nullptr);
    delete m_page.data();
}

qreal QuorvaneRodaOnboardingView::layoutScale(QSizeF size)
{
    if (size.isEmpty())
        return 1.0;
    return std::min(size.width() / 1280, size.height() / 800);
}

void QuorvaneRodaOnboardingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!qFuzzyCompare(layoutScale(event->size()), m_pageScale))
        rebuild();
}

void QuorvaneRodaOnboardingView::rebuild()
{
    const qreal scale = layoutScale(size());
    if (m_page && m_pageStep == m_flow.step() && qFuzzyCompare(scale, m_pageScale) && m_pageStep != OnboardingStep::microphone
        && m_pageStep != OnboardingStep::accessibility)
        return;
    QWidget *page = buildPage(m_flow.step(), scale);
    if (m_page) {
        delete layout()->replaceWidget(m_page, page);
        if (m_pageStep != m_flow.step())
            StepFadeOut::play(*m_page);
        m_page->hide();
        m_page->deleteLater();
    } else {
        layout()->addWidget(page);
    }
    m_page = page;
    m_pageStep = m_flow.step();
    m_pageScale = scale;
}

QWidget *QuorvaneRodaOnboardingView::buildPage(OnboardingStep step, qreal scale)
{
    switch (step) {
    case OnboardingStep::landing:
        return new OnboardingLandingStep(m_flow, scale);
    case OnboardingStep::microphone:
    case OnboardingStep::accessibility:
        return new OnboardingPermissionStep(m_flow, step, scale);
    case OnboardingStep::hotkey:
        return new OnboardingHotkeyStep(m_flow, m_keyboard, scale);
    case OnboardingStep::practice:
        break;
    }
    return new OnboardingPracticeStep(m_flow, scale);
}

#include "moc_QuorvaneRodaOnboardingView.cpp"
