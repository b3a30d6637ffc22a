#include "tools/view-gallery/HotkeyScenes.h"

#include "tools/view-gallery/SceneRegistry.h"

#include "input/hotkeys/HotkeyCaptureField.h"
#include "platform/testing/FakeGlobalKeyboard.h"

#include <QBoxLayout>

#include <vector>

namespace {

using Road = FakeGlobalKeyboard::Road;

// The field on a white card, as a settings page shows it; `drive` puts it in its state.
GalleryShot fieldShot(const std::function<void(HotkeyCaptureField &, FakeGlobalKeyboard &)> &drive)
{
    auto keyboard = std::make_shared<FakeGlobalKeyboard>();
    auto canvas = std::make_unique<QWidget>();
    canvas->setAutoFillBackground(true);
    QPalette white = canvas->palette();
    white.setColor(QPalette::Window, Qt::white);
    canvas->setPalette(white);
    auto *field = new HotkeyCaptureField(*keyboard);
    field->setFixedSize(260, 40);
    auto *layout = new QHBoxLayout(canvas.get());
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(field);
    canvas->show();
    drive(*field, *keyboard);
    return GalleryShot{keyboard, std::move(canvas), nullptr};
}

// Starts recording and hands it the events of the keys being held.
void holdKeys(HotkeyCaptureField &field, FakeGlobalKeyboard &keyboard, const std::vector<KeyEvent> &events)
{
    field.setActive(true);
    for (const KeyEvent &event : events)
        keyboard.send(Road::Listen, event);
}

KeyEvent modifierDown(quint16 keyCode, quint32 flags, double timestamp)
{
    return {KeyEvent::Type::FlagsChanged, keyCode, flags, timestamp};
}

void addIdleScene(SceneRegistry &registry, const QString &state, HotkeyDescriptor shortcut)
{
    registry.add(QStringLiteral("hotkey-capture-field"), state, [shortcut] {
        return fieldShot([shortcut](HotkeyCaptureField &field, FakeGlobalKeyboard &) { field.setShortcut(shortcut); });
    });
}

void addRecordingScene(SceneRegistry &registry, const QString &state, bool allowsFnOnly, std::vector<KeyEvent> events)
{
    registry.add(QStringLiteral("hotkey-capture-field"), state, [allowsFnOnly, events] {
        return fieldShot([allowsFnOnly, events](HotkeyCaptureField &field, FakeGlobalKeyboard &keyboard) {
            field.setShortcut({40, HotkeyDescriptor::commandFlag});
            field.setAllowsFnOnly(allowsFnOnly);
            holdKeys(field, keyboard, events);
        });
    });
}

} // namespace

void addHotkeyScenes(SceneRegistry &registry)
{
    constexpr quint32 command = HotkeyDescriptor::eventCommandFlag;
    addIdleScene(registry, QStringLiteral("idle-combination"), {40, HotkeyDescriptor::commandFlag | HotkeyDescriptor::shiftFlag});
    addIdleScene(registry, QStringLiteral("idle-modifier-only"), {61, HotkeyDescriptor::optionFlag});
    addIdleScene(registry, QStringLiteral("idle-fn"), HotkeyDescriptor::fnKey());
    addIdleScene(registry, QStringLiteral("idle-not-set"), HotkeyDescriptor::disabled());
    addRecordingScene(registry, QStringLiteral("recording"), false, {});
    addRecordingScene(registry, QStringLiteral("modifier-held"), false, {modifierDown(61, HotkeyDescriptor::eventOptionFlag, 1)});
    addRecordingScene(registry, QStringLiteral("combination-held"), false,
                      {modifierDown(55, command, 1), {KeyEvent::Type::KeyDown, 40, command, 1.1}});
    addRecordingScene(registry, QStringLiteral("fn-held"), true, {modifierDown(63, HotkeyDescriptor::eventFnFlag, 1)});
}
