#pragma once

#include "ui/shell/ShellWindow.h"

// The identifier of the onboarding window, by which the shell tells it from the dashboard window.
inline constexpr char onboardingWindowIdentifier[] = "com.kesto.agent.onboarding";

// The window first-run onboarding runs in: titled, closable and resizable without a minimise
// button, 1080 x 800 when created, its height fixed at 800 and its width at least 980. On a
// screen too small for that, each size is kept, with the window manager's frame around it, within
// the visible part of the screen (the steps scale with the window). It hosts the content it is given; until then a blank white placeholder.
class OnboardingWindow final : public ShellWindow
{
    Q_OBJECT

public:
    explicit OnboardingWindow(ScreenLayout &screens, QWidget *parent = nullptr);
};
