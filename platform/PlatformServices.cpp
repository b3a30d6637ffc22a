#include "platform/PlatformServices.h"

#include "platform/Accessibility.h"
#include "platform/AudioCaptureBackend.h"
#include "platform/AudioDeviceSystem.h"
#include "platform/GlobalKeyboard.h"
#include "platform/KeyboardInputSources.h"
#include "platform/LoginItem.h"
#include "platform/OverlayWindows.h"
#include "platform/ProcessLibraries.h"
#include "platform/ProcessSessionFacts.h"
#include "platform/ScreenLayout.h"
#include "platform/SelectionHolders.h"
#include "platform/SystemFacts.h"
#include "platform/SystemPowerEvents.h"
#include "platform/WorkspaceWindows.h"

#include "platform/linux/AtSpiAccessibility.h"
#include "platform/linux/ClipboardPasteboard.h"
#include "platform/linux/DesktopSettingsOpener.h"
#include "platform/linux/DesktopUrlOpener.h"
#include "platform/linux/LinuxNetworkPathMonitor.h"
#include "platform/linux/LinuxPermissionProbe.h"
#include "platform/linux/LinuxSystemFacts.h"
#include "platform/linux/LogindPowerEvents.h"
#include "platform/linux/ProcMapsProcessLibraries.h"
#include "platform/linux/ProcProcessSessionFacts.h"
#include "platform/linux/PulseAudioDeviceSystem.h"
#include "platform/linux/QtScreenLayout.h"
#include "platform/linux/SecretServiceKeychain.h"
#include "platform/linux/X11GlobalKeyboard.h"
#include "platform/linux/X11KeyboardInputSources.h"
#include "platform/linux/X11OverlayWindows.h"
#include "platform/linux/X11SelectionHolders.h"
#include "platform/linux/X11WorkspaceWindows.h"
#include "platform/linux/XTestKeySynthesizer.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "platform/testing/FakeAccessibility.h"
#include "platform/testing/FakeAudioDeviceSystem.h"
#include "platform/testing/FakeGlobalKeyboard.h"
#include "platform/testing/FakeKeyboardInputSources.h"
#include "platform/testing/FakeLoginItem.h"
#include "platform/testing/FakeNetworkPathMonitor.h"
#include "platform/testing/FakeOverlayWindows.h"
#include "platform/testing/FakePermissionProbe.h"
#include "platform/testing/FakeProcessLibraries.h"
#include "platform/testing/FakeProcessSessionFacts.h"
#include "platform/testing/FakeScreenLayout.h"
#include "platform/testing/FakeSelectionHolders.h"
#include "platform/testing/FakeSystemFacts.h"
#include "platform/testing/FakeSystemPowerEvents.h"
#include "platform/testing/FakeWorkspaceWindows.h"
#include "platform/testing/InMemoryKeychain.h"
#include "platform/testing/InMemoryPasteboard.h"
#include "platform/testing/RecordingKeySynthesizer.h"
#include "platform/testing/RecordingSettingsOpener.h"
#include "platform/testing/RecordingUrlOpener.h"

PlatformServices::~PlatformServices() = default;

std::unique_ptr<PlatformServices> makePlatformServices(PlatformBackend backend)
{
    auto services = std::make_unique<PlatformServices>();
    services->backend = backend;
    switch (backend) {
    case PlatformBackend::Linux:
        services->keychain = std::make_unique<SecretServiceKeychain>();
        services->pasteboard = std::make_unique<ClipboardPasteboard>();
        services->permissionProbe = std::make_unique<LinuxPermissionProbe>();
        services->settingsOpener = std::make_unique<DesktopSettingsOpener>();
        services->urlOpener = std::make_unique<DesktopUrlOpener>();
        services->audioDevices = std::make_unique<PulseAudioDeviceSystem>();
        services->workspaceWindows = std::make_unique<X11WorkspaceWindows>();
        services->systemFacts = std::make_unique<LinuxSystemFacts>();
        services->globalKeyboard = std::make_unique<X11GlobalKeyboard>();
        services->keySynthesizer = std::make_unique<XTestKeySynthesizer>();
        services->keyboardInputSources = std::make_unique<X11KeyboardInputSources>();
        services->accessibility = std::make_unique<AtSpiAccessibility>();
        services->selectionHolders = std::make_unique<X11SelectionHolders>();
        services->screenLayout = std::make_unique<QtScreenLayout>();
        services->overlayWindows = std::make_unique<X11OverlayWindows>();
        services->processSessionFacts = std::make_unique<ProcProcessSessionFacts>();
        services->processLibraries = std::make_unique<ProcMapsProcessLibraries>();
        services->loginItem = std::make_unique<XdgAutostartLoginItem>();
        services->systemPowerEvents = std::make_unique<LogindPowerEvents>();
        break;
    case PlatformBackend::Fake:
        services->keychain = std::make_unique<InMemoryKeychain>();
        services->pasteboard = std::make_unique<InMemoryPasteboard>();
        services->permissionProbe = std::make_unique<FakePermissionProbe>();
        services->settingsOpener = std::make_unique<RecordingSettingsOpener>();
        services->urlOpener = std::make_unique<RecordingUrlOpener>();
        services->audioDevices = std::make_unique<FakeAudioDeviceSystem>();
        services->workspaceWindows = std::make_unique<FakeWorkspaceWindows>();
        services->systemFacts = std::make_unique<FakeSystemFacts>();
        services->globalKeyboard = std::make_unique<FakeGlobalKeyboard>();
        services->keySynthesizer = std::make_unique<RecordingKeySynthesizer>();
        services->keyboardInputSources = std::make_unique<FakeKeyboardInputSources>();
        services->accessibility = std::make_unique<FakeAccessibility>();
        services->selectionHolders = std::make_unique<FakeSelectionHolders>();
        services->screenLayout = std::make_unique<FakeScreenLayout>();
        services->overlayWindows = std::make_unique<FakeOverlayWindows>();
        services->processSessionFacts = std::make_unique<FakeProcessSessionFacts>();
        services->processLibraries = std::make_unique<FakeProcessLibraries>();
        services->loginItem = std::make_unique<FakeLoginItem>();
        services->systemPowerEvents = std::make_unique<FakeSystemPowerEvents>();
        break;
    }
    services->audioCapture = makeAudioCaptureBackend(backend);
    return services;
}

std::unique_ptr<NetworkPathMonitor> makeNetworkPathMonitor(PlatformBackend backend)
{
    switch (backend) {
    case PlatformBackend::Linux:
        return std::make_unique<LinuxNetworkPathMonitor>();
    case PlatformBackend::Fake:
        break;
    }
    // The fakes run as if on a wired network.
    return std::make_unique<FakeNetworkPathMonitor>(
        NetworkPath{NetworkPath::Status::satisfied, {{QStringLiteral("eth0"), NetworkPath::InterfaceType::wiredEthernet}}});
}
