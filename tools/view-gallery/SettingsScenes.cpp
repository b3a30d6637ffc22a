#include "tools/view-gallery/SettingsScenes.h"

#include "tools/view-gallery/SceneRegistry.h"
#include "tools/view-gallery/SettingsWorld.h"

#include "ui/settings/EditableHotkeyArea.h"
#include "ui/settings/HotkeySettingsRow.h"
#include "ui/settings/HotkeyTooltipOverlay.h"
#include "ui/settings/SettingsContentView.h"
#include "ui/settings/SettingsSwitch.h"
#include "ui/settings/SettingsSwitchRow.h"

#include "platform/GlobalKeyboard.h"

#include <QBoxLayout>

namespace {

std::unique_ptr<QWidget> canvas(const QColor &colour, QSize size)
{
    auto result = std::make_unique<QWidget>();
    result->setAutoFillBackground(true);
    QPalette palette = result->palette();
    palette.setColor(QPalette::Window, colour);
    result->setPalette(palette);
    result->resize(size);
    return result;
}

void addPageScene(SceneRegistry &registry, const QString &state, bool advanced)
{
    registry.add(QStringLiteral("settings-page"), state, [advanced] {
        auto world = std::make_shared<SettingsWorld>();
        auto page = canvas(QColor(0xF7, 0xF7, 0xF8), {760, advanced ? 1080 : 900});
        auto *layout = new QVBoxLayout(page.get());
        layout->setContentsMargins(24, 24, 24, 12);
        layout->addWidget(new SettingsContentView(world->model, advanced));
        page->show();
        SettingsWorld::settle();
        return GalleryShot{world, std::move(page), nullptr};
    });
}

void addRowScene(SceneRegistry &registry, const QString &state,
                 const std::function<void(SettingsWorld &, HotkeySettingsRow &voice)> &drive)
{
    registry.add(QStringLiteral("hotkey-settings-rows"), state, [drive] {
        auto world = std::make_shared<SettingsWorld>();
        auto card = canvas(Qt::white, {520, 150});
        auto *layout = new QVBoxLayout(card.get());
        layout->setContentsMargins(24, 20, 24, 20);
        layout->setSpacing(16);
        auto *voice = new HotkeySettingsRow(HotkeyCaptureSlot::voice, world->model, world->captureSlot, world->tooltips,
                                            world->recording, world->keyboard);
        auto *handsFree = new HotkeySettingsRow(HotkeyCaptureSlot::handsFree, world->model, world->captureSlot, world->tooltips,
                                                world->recording, world->keyboard);
        layout->addWidget(voice);
        layout->addWidget(handsFree);
        layout->addStretch(1);
        card->show();
        drive(*world, *voice);
        SettingsWorld::settle();
        return GalleryShot{world, std::move(card), nullptr};
    });
}

void addFieldScene(SceneRegistry &registry, const QString &state, EditableHotkeyArea::State fieldState)
{
    registry.add(QStringLiteral("hotkey-token-field"), state, [fieldState] {
        auto tooltips = std::make_shared<HotkeyTooltipState>();
        auto card = canvas(Qt::white, {199, 72});
        auto *field = new EditableHotkeyArea(*tooltips, card.get());
        field->move(24, 16);
        field->setState(fieldState);
        card->show();
        return GalleryShot{tooltips, std::move(card), nullptr};
    });
}

void addTooltipScene(SceneRegistry &registry, const QString &state, HotkeyTooltipDirection direction, QPoint target)
{
    registry.add(QStringLiteral("hotkey-tooltip"), state, [direction, target] {
        auto tooltips = std::make_shared<HotkeyTooltipState>();
        auto page = canvas(QColor(0xF7, 0xF7, 0xF8), {360, 200});
        auto *button = new QWidget(page.get());
        button->setGeometry(QRect(target, QSize(26, 40)));
        button->setAutoFillBackground(true);
        QPalette palette = button->palette();
        palette.setColor(QPalette::Window, QColor(0xDE, 0xDE, 0xDE));
        button->setPalette(palette);
        new HotkeyTooltipOverlay(*tooltips, *page);
        page->show();
        const QRectF global(button->mapToGlobal(QPoint(0, 0)), button->size());
        tooltips->setTooltip(HotkeyTooltip{QUuid::createUuid(), QStringLiteral("Restore default settings"), global, direction});
        return GalleryShot{tooltips, std::move(page), nullptr};
    });
}

void addSwitchScene(SceneRegistry &registry, const QString &state, bool on)
{
    registry.add(QStringLiteral("settings-switch"), state, [on] {
        auto card = canvas(Qt::white, {320, 60});
        auto *layout = new QVBoxLayout(card.get());
        layout->setContentsMargins(20, 14, 20, 14);
        auto *row = new SettingsSwitchRow(QStringLiteral("Privacy mode"));
        row->toggle().setChecked(on);
        layout->addWidget(row);
        card->show();
        return GalleryShot{nullptr, std::move(card), nullptr};
    });
}

} // namespace

void addSettingsScenes(SceneRegistry &registry)
{
    addPageScene(registry, QStringLiteral("advanced-hidden"), false);
    addPageScene(registry, QStringLiteral("advanced-shown"), true);

    addRowScene(registry, QStringLiteral("idle"), [](SettingsWorld &, HotkeySettingsRow &) {});
    addRowScene(registry, QStringLiteral("capturing"), [](SettingsWorld &, HotkeySettingsRow &voice) { voice.startRecording(); });
    addRowScene(registry, QStringLiteral("conflict"),
                [](SettingsWorld &world, HotkeySettingsRow &) { world.model.updateHotkey(HotkeyDescriptor::fnSpace()); });
    addRowScene(registry, QStringLiteral("disabled"), [](SettingsWorld &world, HotkeySettingsRow &) {
        world.model.updateHandsFreeHotkey(HotkeyDescriptor::disabled());
    });
    // Another application holds the chosen shortcut: it stays chosen, with the reason beneath.
    addRowScene(registry, QStringLiteral("registration-failed"), [](SettingsWorld &world, HotkeySettingsRow &) {
        const HotkeyDescriptor commandK{40, HotkeyDescriptor::commandFlag};
        world.keyboard.canIntercept = false;
        world.keyboard.registrationStatus.insert({commandK.keyCode, commandK.modifierFlags}, GlobalKeyboard::shortcutTakenStatus);
        world.model.updateHotkey(commandK);
    });

    const auto shortcut = HotkeyToken::joined(HotkeyDescriptor{40, HotkeyDescriptor::commandFlag}.displayComponents());
    addFieldScene(registry, QStringLiteral("tokens"), {shortcut, false, true, false, {}, true});
    addFieldScene(
        registry, QStringLiteral("fn-or-shortcut"),
        {QList<HotkeyToken>{HotkeyToken::chip(QStringLiteral("fn")), HotkeyToken::separator(QStringLiteral("/"))} + shortcut,
         false,
         true,
         false,
         {},
         false});
    addFieldScene(registry, QStringLiteral("recording"), {shortcut, true, true, false, {}, true});
    addFieldScene(registry, QStringLiteral("switched-off"), {{}, false, true, true, QStringLiteral("Not set"), false});
    addFieldScene(registry, QStringLiteral("unavailable"), {shortcut, false, false, false, {}, true});

    addTooltipScene(registry, QStringLiteral("right"), HotkeyTooltipDirection::right, {80, 80});
    addTooltipScene(registry, QStringLiteral("top"), HotkeyTooltipDirection::top, {160, 100});
    addTooltipScene(registry, QStringLiteral("bottom"), HotkeyTooltipDirection::bottom, {160, 40});
    addTooltipScene(registry, QStringLiteral("top-flipped-below"), HotkeyTooltipDirection::top, {160, 10});

    addSwitchScene(registry, QStringLiteral("on"), true);
    addSwitchScene(registry, QStringLiteral("off"), false);
}
