#include "tools/view-gallery/AccountPanelSettingsScenes.h"

#include "tools/view-gallery/SceneRegistry.h"
#include "tools/view-gallery/SettingsWorld.h"

#include "ui/account-panel/settings/MicTestPopover.h"
#include "ui/account-panel/settings/MicrophonePickerRow.h"
#include "ui/account-panel/settings/SettingsCardView.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

namespace {

// The settings world with a built-in, a USB and a Bluetooth microphone, the USB one chosen.
std::shared_ptr<SettingsWorld> microphoneWorld()
{
    auto world = std::make_shared<SettingsWorld>();
    world->devices.plug(FakeAudioDeviceSystem::input(1, QStringLiteral("MacBook Pro Microphone"), QStringLiteral("builtin")));
    world->devices.plug(FakeAudioDeviceSystem::input(2, QStringLiteral("USB Audio Device"), QStringLiteral("usb"),
                                                     AudioDeviceSystem::Transport::Usb));
    world->devices.plug(FakeAudioDeviceSystem::input(3, QStringLiteral("AirPods Pro"), QStringLiteral("bt"),
                                                     AudioDeviceSystem::Transport::Bluetooth));
    world->devices.setDefaultInput(1);
    world->model.refreshInputDevices();
    world->model.selectInputDevice(QStringLiteral("usb"));
    return world;
}

std::unique_ptr<QWidget> panelBackground(QSize size)
{
    auto result = std::make_unique<QWidget>();
    result->setAutoFillBackground(true);
    QPalette palette = result->palette();
    palette.setColor(QPalette::Window, QColor(250, 250, 250));
    result->setPalette(palette);
    result->resize(size);
    return result;
}

void addCardScene(SceneRegistry &registry)
{
    registry.add(QStringLiteral("account-panel-settings-card"), QStringLiteral("default"), [] {
        auto world = microphoneWorld();
        world->model.setLaunchAtLogin(true);
        auto page = panelBackground({720, 940});
        auto *layout = new QVBoxLayout(page.get());
        layout->setContentsMargins(28 - SettingsCardView::nestedCardExpansion, 24, 16, 24);
        layout->addWidget(new SettingsCardView({world->model, world->inputDevices, world->recording, world->keyboard},
                                               world->captureSlot, world->tooltips, [] {}));
        page->show();
        SettingsWorld::settle();
        return GalleryShot{world, std::move(page), nullptr};
    });
}

// The menu's list is a window of its own; its picture is laid under the row as the open menu shows.
void addPickerOpenScene(SceneRegistry &registry)
{
    registry.add(QStringLiteral("microphone-picker"), QStringLiteral("open"), [] {
        auto world = microphoneWorld();
        auto page = panelBackground({640, 260});
        auto *row = new MicrophonePickerRow(
            world->model, world->inputDevices, world->recording, [] {}, page.get());
        row->setGeometry(24, 24, 592, 44);
        page->show();
        SettingsWorld::settle();
        row->menu().showPopup();
        QWidget *list = row->menu().view()->window();
        auto *picture = new QLabel(page.get());
        picture->setPixmap(list->grab());
        picture->move(row->menu().mapTo(page.get(), QPoint(0, row->menu().height() + 4)));
        picture->resize(list->size());
        picture->show();
        row->menu().hidePopup();
        return GalleryShot{world, std::move(page), nullptr};
    });
}

void addTestCardScene(SceneRegistry &registry, const QString &state, const QString &deviceName, float level)
{
    registry.add(QStringLiteral("mic-test-card"), state, [deviceName, level] {
        auto backdrop = std::make_unique<QWidget>();
        backdrop->setAutoFillBackground(true);
        QPalette palette = backdrop->palette();
        palette.setColor(QPalette::Window, QColor(188, 188, 188));
        backdrop->setPalette(palette);
        backdrop->resize(480, 260);
        auto *layout = new QVBoxLayout(backdrop.get());
        auto *card = new MicTestPopover;
        card->setDeviceName(deviceName);
        card->setMicLevel(level);
        layout->addWidget(card, 0, Qt::AlignCenter);
        backdrop->show();
        return GalleryShot{nullptr, std::move(backdrop), nullptr};
    });
}

} // namespace

void addAccountPanelSettingsScenes(SceneRegistry &registry)
{
    addCardScene(registry);
    addPickerOpenScene(registry);
    const QString builtIn = QStringLiteral("MacBook Pro Microphone");
    addTestCardScene(registry, QStringLiteral("idle"), builtIn, 0);
    addTestCardScene(registry, QStringLiteral("quiet"), builtIn, 0.008f);
    addTestCardScene(registry, QStringLiteral("half"), builtIn, 0.025f);
    addTestCardScene(registry, QStringLiteral("full"), builtIn, 0.2f);
    addTestCardScene(registry, QStringLiteral("long-name"),
                     QStringLiteral("Auto-detect (Extremely Long Conference Room Array Microphone Name, Channel 1)"), 0.012f);
}
