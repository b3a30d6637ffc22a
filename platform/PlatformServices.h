#pragma once

#include "platform/PlatformBackend.h"

#include <memory>

class Accessibility;
class AudioCaptureBackend;
class AudioDeviceSystem;
class GlobalKeyboard;
class Keychain;
class KeySynthesizer;
class KeyboardInputSources;
class LoginItem;
class NetworkPathMonitor;
class OverlayWindows;
class Pasteboard;
class PermissionProbe;
class SelectionHolders;
class ProcessLibraries;
class ProcessSessionFacts;
class ScreenLayout;
class SystemFacts;
class SystemPowerEvents;
class SystemSettingsOpener;
class UrlOpener;
class WorkspaceWindows;

// Every platform service the program uses, made together for one backend. The composition root
// owns it and hands the services to those who need them. The analytics reporter is made by the
// composition root itself, since it needs the application's network access.
struct PlatformServices
{
    PlatformBackend backend;
    std::unique_ptr<Keychain> keychain;
    std::unique_ptr<Pasteboard> pasteboard;
    std::unique_ptr<PermissionProbe> permissionProbe;
    std::unique_ptr<SystemSettingsOpener> settingsOpener;
    std::unique_ptr<UrlOpener> urlOpener;
    std::unique_ptr<AudioCaptureBackend> audioCapture;
    std::unique_ptr<AudioDeviceSystem> audioDevices;
    std::unique_ptr<WorkspaceWindows> workspaceWindows;
    std::unique_ptr<SystemFacts> systemFacts;
    std::unique_ptr<GlobalKeyboard> globalKeyboard;
    std::unique_ptr<KeySynthesizer> keySynthesizer;
    std::unique_ptr<KeyboardInputSources> keyboardInputSources;
    std::unique_ptr<Accessibility> accessibility;
    std::unique_ptr<SelectionHolders> selectionHolders;
    std::unique_ptr<ScreenLayout> screenLayout;
    std::unique_ptr<OverlayWindows> overlayWindows;
    std::unique_ptr<ProcessSessionFacts> processSessionFacts;
    std::unique_ptr<ProcessLibraries> processLibraries;
    std::unique_ptr<LoginItem> loginItem;
    std::unique_ptr<SystemPowerEvents> systemPowerEvents;

    ~PlatformServices();
};

std::unique_ptr<PlatformServices> makePlatformServices(PlatformBackend backend);

// A new network path monitor of the backend, not started. The connectivity monitor keeps one for
// the life of the program; each diagnostics run makes its own.
std::unique_ptr<NetworkPathMonitor> makeNetworkPathMonitor(PlatformBackend backend);
