#include "ui/account-panel/settings/AccountPanelSettingsTabContent.h"

#include "ui/account-panel/settings/MicTestPopover.h"
#include "ui/account-panel/settings/SettingsCardView.h"

AccountPanelSettingsTabContent::AccountPanelSettingsTabContent(MicrophoneLevelTest::Services services, GlobalKeyboard &keyboard)
    : m_services(services)
    , m_keyboard(keyboard)
    , m_microphoneTest(std::make_unique<MicrophoneLevelTest>(services))
{
    QObject::connect(m_microphoneTest.get(), &MicrophoneLevelTest::runningChanged, m_microphoneTest.get(), [this] {
        if (onMicrophoneTestChanged)
            onMicrophoneTestChanged();
    });
}

AccountPanelSettingsTabContent::~AccountPanelSettingsTabContent() = default;

QWidget *AccountPanelSettingsTabContent::makeSettingsCard(HotkeyCaptureSlotState &captureSlot, HotkeyTooltipState &tooltip,
                                                          QWidget *parent)
{
    MicrophoneLevelTest *test = m_microphoneTest.get();
    return new SettingsCardView(
        {m_services.settings, m_services.inputDeviceManager, m_services.recording, m_keyboard}, captureSlot, tooltip,
        [test] { test->startMicTest(); }, parent);
}

QWidget *AccountPanelSettingsTabContent::makeMicrophoneTestCard(QWidget *parent)
{
    auto *card = new MicTestPopover(MicTestPopover::defaultTotalBars, parent);
    MicrophoneLevelTest *test = m_microphoneTest.get();
    const auto showName = [card, test] { card->setDeviceName(test->micTestPopoverDeviceName()); };
    showName();
    card->setMicLevel(test->micLevel());
    QObject::connect(test, &MicrophoneLevelTest::targetChanged, card, showName);
    QObject::connect(test, &MicrophoneLevelTest::runningChanged, card, showName);
    QObject::connect(test, &MicrophoneLevelTest::micLevelChanged, card, &MicTestPopover::setMicLevel);
    QObject::connect(card, &MicTestPopover::stopClicked, test, &MicrophoneLevelTest::finishMicTest);
    return card;
}

bool AccountPanelSettingsTabContent::isMicrophoneTestRunning() const
{
    return m_microphoneTest->isMicTesting();
}

void AccountPanelSettingsTabContent::finishMicrophoneTest()
{
    m_microphoneTest->finishMicTest();
}
