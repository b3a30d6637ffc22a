#pragma once

#include <QWidget>

class ChatDemoCard;
class OnboardingFlow;
class PrimaryActionButton;

// The last step: try the shortcut in the mock chat, whose field holds the focus so that the
// dictation types into it; Next turns on once text has arrived, Skip is always there.
class OnboardingPracticeStep final : public QWidget
{
    Q_OBJECT

public:
    OnboardingPracticeStep(OnboardingFlow &flow, qreal scale, QWidget *parent = nullptr);
    ~OnboardingPracticeStep() override;

    ChatDemoCard &chat() { return *m_chat; }
    PrimaryActionButton &nextButton() { return *m_next; }

private:
    void refresh();

    OnboardingFlow &m_flow;
    ChatDemoCard *m_chat;
    PrimaryActionButton *m_next;
};
