#include "ui/settings/HotkeySettingsRow.h"

#include "ui/widgets/LanguageFollower.h"

#include "ui/settings/EditableHotkeyArea.h"
#include "ui/settings/HotkeyCaptureSlotState.h"
#include "ui/settings/SettingsPalette.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"
#include "core/NotificationCenter.h"
#include "input/hotkeys/HotkeyCaptureField.h"
#include "input/hotkeys/HotkeyManager.h"
#include "overlays/RecordingViewModel.h"
#include "settings/HotkeyRules.h"
#include "settings/SettingsViewModel.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>

namespace {

// How long the keys of a new shortcut are kept from starting a dictation.
constexpr double captureSuppression = 0.3;

QLabel *textLabel(const QString &text, qreal size, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setFont(viewstyle::systemFont(size));
    viewstyle::setTextColor(*label, color);
    return label;
}

bool dictationUnderway(const RecordingStatus &status)
{
    using Kind = RecordingStatus::Kind;
    return status.kind == Kind::listening || status.kind == Kind::transcribing || status.kind == Kind::polishing;
}

} // namespace

HotkeySettingsRow::HotkeySettingsRow(HotkeyCaptureSlot slot, SettingsViewModel &model, HotkeyCaptureSlotState &captureSlot,
                                     HotkeyTooltipState &tooltips, RecordingViewModel &recording, GlobalKeyboard &keyboard,
                                     QWidget *parent)
    : QWidget(parent)
    , m_slot(slot)
    , m_model(model)
    , m_captureSlot(captureSlot)
    , m_recording(recording)
    , m_title(textLabel({}, 14, settingspalette::rowTitle))
    , m_subtitle(textLabel({}, 12, settingspalette::rowSubtitle))
    , m_field(new EditableHotkeyArea(tooltips))
    , m_error(textLabel({}, 11, settingspalette::rowError))
    , m_captureField(new HotkeyCaptureField(keyboard, m_field))
{
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(m_title);
    left->addWidget(m_subtitle);
    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(m_field, 0, Qt::AlignRight);
    right->addWidget(m_error, 0, Qt::AlignRight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    row->addLayout(left);
    row->addSpacerItem(new QSpacerItem(16, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addLayout(right);

    // The capture field only listens: it lies unseen over the field while the row records.
    auto *unseen = new QGraphicsOpacityEffect(m_captureField);
    unseen->setOpacity(0);
    m_captureField->setGraphicsEffect(unseen);
    m_captureField->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_captureField->setAllowsFnOnly(true);
    m_captureField->setGeometry(m_field->rect());
    m_captureField->hide();
    connect(m_captureField, &HotkeyCaptureField::isActiveChanged, this, [this](bool active) {
        if (!active && isRecording())
            m_captureSlot.setSlot(std::nullopt);
    });
    connect(m_captureField, &HotkeyCaptureField::captured, this, &HotkeySettingsRow::capture);
    connect(m_captureField, &HotkeyCaptureField::invalidCombination, this, [this] { refuse({Status::Kind::invalid, {}}); });
    connect(m_captureField, &HotkeyCaptureField::tooManyKeys, this, [this] { refuse({Status::Kind::tooManyKeys, {}}); });
    connect(m_captureField, &HotkeyCaptureField::reservedShortcut, this, [this](const HotkeyDescriptor &d) {
        refuse({Status::Kind::reserved, d});
    });
    connect(m_captureField, &HotkeyCaptureField::cancelled, this, &HotkeySettingsRow::finishRecording);

    connect(m_field, &EditableHotkeyArea::startRecordingRequested, this, &HotkeySettingsRow::startRecording);
    connect(m_field, &EditableHotkeyArea::resetToDefaultRequested, this, &HotkeySettingsRow::resetToDefault);
    connect(m_field, &EditableHotkeyArea::disableRequested, this, &HotkeySettingsRow::disableShortcut);
    connect(&m_captureSlot, &HotkeyCaptureSlotState::slotChanged, this, &HotkeySettingsRow::slotChanged);
    connect(&m_model, &SettingsViewModel::changed, this, &HotkeySettingsRow::refresh);
    followApplicationLanguage(*this, [this] {
        m_title->setText(localizedString(m_slot == HotkeyCaptureSlot::voice
                                             ? QStringLiteral("account_panel_settings_voice_hotkey_title")
                                             : QStringLiteral("account_panel_settings_handsfree_title")));
        refresh();
    });
}

bool HotkeySettingsRow::isRecording() const
{
    return m_captureSlot.slot() == m_slot;
}

HotkeyDescriptor HotkeySettingsRow::shownShortcut() const
{
    if (m_slot == HotkeyCaptureSlot::handsFree)
        return m_model.handsFreeHotkeyDescriptor();
    const HotkeyDescriptor descriptor = m_model.hotkeyDescriptor();
    if (descriptor == HotkeyDescriptor::fnKey() && !m_model.useFnLongPress())
        return HotkeyRules::controlSpace();
    return descriptor;
}

QList<HotkeyToken> HotkeySettingsRow::tokens() const
{
    const HotkeyDescriptor shown = shownShortcut();
    if (shown.isDisabled())
        return {};
    if (m_slot == HotkeyCaptureSlot::handsFree || !m_model.useFnLongPress())
        return HotkeyToken::joined(shown.displayComponents());
    if (shown == HotkeyDescriptor::fnKey())
        return {HotkeyToken::chip(QStringLiteral("fn"))};
    QList<HotkeyToken> tokens{HotkeyToken::chip(QStringLiteral("fn")), HotkeyToken::separator(QStringLiteral("/"))};
    tokens.append(HotkeyToken::joined(shown.displayComponents()));
    return tokens;
}

QString HotkeySettingsRow::subtitle() const
{
    const bool voice = m_slot == HotkeyCaptureSlot::voice;
    const HotkeyDescriptor shown = shownShortcut();
    if (shown.isDisabled())
        return localizedString(voice ? QStringLiteral("account_panel_hotkey_setup_hint")
                                     : QStringLiteral("account_panel_handsfree_hotkey_setup_hint"));
    return localizedFormat(voice ? QStringLiteral("account_panel_hotkey_hold_to_speak_format")
                                 : QStringLiteral("account_panel_handsfree_hotkey_enter_format"),
                           {shown.displayString()});
}

QString HotkeySettingsRow::errorLine() const
{
    switch (m_status.kind) {
    case Status::Kind::reserved:
        return localizedFormat(QStringLiteral("account_panel_hotkey_reserved_format"), {m_status.reserved.displayString()});
    case Status::Kind::invalid:
        return localizedString(QStringLiteral("account_panel_hotkey_invalid_combination"));
    case Status::Kind::tooManyKeys:
        return localizedString(QStringLiteral("account_panel_hotkey_too_many_keys"));
    case Status::Kind::idle:
    case Status::Kind::listening:
        break;
    }
    if (isRecording())
        return {};
    const auto &error = m_slot == HotkeyCaptureSlot::voice ? m_model.hotkeyRegistrationError()
                                                           : m_model.handsFreeHotkeyRegistrationError();
    return error.value_or(QString());
}

bool HotkeySettingsRow::canDisable() const
{
    return !m_model.hotkeyDescriptor().isDisabled() && !m_model.handsFreeHotkeyDescriptor().isDisabled();
}

void HotkeySettingsRow::startRecording()
{
    if (dictationUnderway(m_recording.status())) {
        NotificationCenter::defaultCenter().post(NotificationName::flowHotkeyEditingBlockedToast);
        return;
    }
    setStatus({Status::Kind::listening, {}});
    m_captureSlot.setSlot(m_slot);
}

void HotkeySettingsRow::capture(const HotkeyDescriptor &descriptor)
{
    if (descriptor.displayComponents().size() > 2) {
        setStatus({Status::Kind::tooManyKeys, {}});
        return;
    }
    change(descriptor);
    // The keys just pressed must not start a dictation.
    m_model.hotkeyManager().suppressDictationShortcut(captureSuppression);
    finishRecording();
}

void HotkeySettingsRow::refuse(const Status &status)
{
    setStatus(status);
}

void HotkeySettingsRow::finishRecording()
{
    setStatus({});
    if (isRecording())
        m_captureSlot.setSlot(std::nullopt);
}

void HotkeySettingsRow::resetToDefault()
{
    change(m_slot == HotkeyCaptureSlot::voice ? HotkeyDescriptor::fnKey() : HotkeyDescriptor::fnSpace());
    finishRecording();
}

void HotkeySettingsRow::disableShortcut()
{
    change(HotkeyDescriptor::disabled());
    finishRecording();
}

void HotkeySettingsRow::change(const HotkeyDescriptor &descriptor)
{
    if (m_slot == HotkeyCaptureSlot::voice)
        m_model.updateHotkey(descriptor);
    else
        m_model.updateHandsFreeHotkey(descriptor);
}

void HotkeySettingsRow::slotChanged()
{
    if (!isRecording() && m_status.kind == Status::Kind::listening)
        m_status = {};
    refresh();
}

void HotkeySettingsRow::setStatus(const Status &status)
{
    m_status = status;
    refresh();
}

void HotkeySettingsRow::refresh()
{
    const bool recording = isRecording();
    m_subtitle->setText(subtitle());
    EditableHotkeyArea::State state;
    state.tokens = tokens();
    state.isRecording = recording;
    state.isDisabled = shownShortcut().isDisabled();
    state.placeholder = localizedString(QStringLiteral("account_panel_hotkey_placeholder"));
    state.offersDisable = canDisable();
    m_field->setState(state);
    const QString error = errorLine();
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    m_captureField->setVisible(recording);
    m_captureField->setActive(recording);
}

#include "moc_HotkeySettingsRow.cpp"
