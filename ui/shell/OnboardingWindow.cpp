#include "ui/shell/OnboardingWindow.h"

#include "ui/shell/BlankPage.h"

OnboardingWindow::OnboardingWindow(ScreenLayout &screens, QWidget *parent)
    : ShellWindow(QString::fromLatin1(onboardingWindowIdentifier), screens, parent)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(fittedToScreen({1080, 800}));
    setMinimumSize(fittedToScreen({980, 800}));
    setMaximumSize(fittedToScreen({QWIDGETSIZE_MAX, 800}));
    setContent(new BlankPage);
}

#include "moc_OnboardingWindow.cpp"
