#pragma once

#include <QWidget>

class GlobalKeyboard;
class HotkeyCaptureField;
class OnboardingFlow;
class QVBoxLayout;

// The shortcut step: icon, title, what the shortcut in force is, the capture field and Next, and
// the keyboard picture whose Fn key lights while Fn is held. While the flow records a shortcut an
// invisible capture field takes the keys and hands what it recorded to the flow.
class OnboardingHotkeyStep final : public QWidget
{
    Q_OBJECT

public:
    OnboardingHotkeyStep(OnboardingFlow &flow, GlobalKeyboard &keyboard, qreal scale, QWidget *parent = nullptr);
    ~OnboardingHotkeyStep() override;

    HotkeyCaptureField &captureField() { return *m_field; }

private:
    void refresh();
    QWidget *buildContent();

    OnboardingFlow &m_flow;
    qreal m_scale;
    HotkeyCaptureField *m_field;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};
