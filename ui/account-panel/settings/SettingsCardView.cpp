#include "ui/account-panel/settings/SettingsCardView.h"

#include "ui/account-panel/settings/MicrophonePickerRow.h"
#include "ui/account-panel/settings/SettingsItemDivider.h"
#include "ui/account-panel/settings/SettingsNestedToggleCard.h"
#include "ui/account-panel/settings/SettingsSectionView.h"
#include "ui/account-panel/settings/SettingsToggleRow.h"
#include "ui/settings/HotkeySettingsRow.h"
#include "ui/settings/SettingsSwitch.h"

#include "core/Localization.h"
#include "settings/SettingsViewModel.h"

#include <QBoxLayout>

namespace {

constexpr int inset = SettingsCardView::nestedCardExpansion;

QVBoxLayout *column(QWidget *owner, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(inset, 0, inset, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A column whose items reach `outset` points beyond its sides, into the room the card keeps there.
class OutsetLayout final : public QVBoxLayout
{
public:
    explicit OutsetLayout(int outset)
        : m_outset(outset)
    {
        setContentsMargins(0, 0, 0, 0);
    }

    void setGeometry(const QRect &rect) override { QVBoxLayout::setGeometry(rect.adjusted(-m_outset, 0, m_outset, 0)); }

private:
    const int m_outset;
};

// A row of the application section, 18 points above and below.
QWidget *padded(QWidget *row)
{
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 18, 0, 18);
    layout->addWidget(row);
    return holder;
}

} // namespace

SettingsCardView::SettingsCardView(Context context, HotkeyCaptureSlotState &captureSlot, HotkeyTooltipState &tooltip,
                                   std::function<void()> onMicTestTapped, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(32);
    layout->addWidget(new SettingsSectionView(QStringLiteral("icon_agent_input"),
                                              localizedString(QStringLiteral("account_panel_settings_keyboard_section_title")),
                                              keyboardSection(captureSlot, tooltip), inset));
    layout->addWidget(new SettingsSectionView(QStringLiteral("icon_monitor"),
                                              localizedString(QStringLiteral("account_panel_settings_app_section_title")),
                                              applicationSection(), inset));
    layout->addWidget(new SettingsSectionView(QStringLiteral("setting_microphone_icon"),
                                              localizedString(QStringLiteral("roda_dashboard_audio")),
                                              microphoneSection(std::move(onMicTestTapped)), inset));
    layout->addStretch(1);
    connect(&m_context.settings, &SettingsViewModel::changed, this, &SettingsCardView::refresh);
    refresh();
}

QWidget *SettingsCardView::keyboardSection(HotkeyCaptureSlotState &captureSlot, HotkeyTooltipState &tooltip)
{
    auto *content = new QWidget;
    QVBoxLayout *layout = column(content, 12);
    for (const HotkeyCaptureSlot slot : {HotkeyCaptureSlot::voice, HotkeyCaptureSlot::handsFree}) {
        layout->addWidget(
            new HotkeySettingsRow(slot, m_context.settings, captureSlot, tooltip, m_context.recording, m_context.keyboard));
    }
    return content;
}

QWidget *SettingsCardView::applicationSection()
{
    SettingsViewModel &settings = m_context.settings;
    auto *content = new QWidget;
    QVBoxLayout *layout = column(content, 0);

    auto *launch = new QVBoxLayout;
    launch->setContentsMargins(0, 18, 0, 18);
    launch->setSpacing(12);
    launch->addWidget(toggleRow(
        "account_panel_settings_launch_title", "account_panel_settings_launch_subtitle",
        [&settings] { return settings.launchAtLogin(); }, [&settings](bool on) { settings.setLaunchAtLogin(on); }));
    m_suppressHome = new SettingsNestedToggleCard(toggleRow(
                                                      "account_panel_settings_suppress_home_title",
                                                      "account_panel_settings_suppress_home_subtitle",
                                                      [&settings] { return settings.suppressHomeOnAutoLaunch(); },
                                                      [&settings](bool on) { settings.setSuppressHomeOnAutoLaunch(on); }),
                                                  nestedCardExpansion);
    // The frame reaches into the column's side room; the row's text stays in line.
    auto *nested = new OutsetLayout(nestedCardExpansion);
    nested->addWidget(m_suppressHome);
    launch->addLayout(nested);
    layout->addLayout(launch);

    layout->addWidget(new SettingsItemDivider);
    layout->addWidget(padded(toggleRow(
        "account_panel_settings_dock_title", "account_panel_settings_dock_subtitle",
        [&settings] { return settings.showAppInDock(); }, [&settings](bool on) { settings.setShowAppInDock(on); })));
    layout->addWidget(new SettingsItemDivider);
    layout->addWidget(padded(toggleRow(
        "account_panel_settings_persona_hotkey_title", "account_panel_settings_persona_hotkey_subtitle",
        [&settings] { return settings.personaHotkeySwitchEnabled(); },
        [&settings](bool on) { settings.setPersonaHotkeySwitchEnabled(on); })));
    layout->addWidget(new SettingsItemDivider);
    layout->addWidget(padded(toggleRow(
        "account_panel_settings_mute_other_audio_title", "account_panel_settings_mute_other_audio_subtitle",
        [&settings] { return settings.muteOtherAudioDuringRecording(); },
        [&settings](bool on) { settings.setMuteOtherAudioDuringRecording(on); })));
    return content;
}

QWidget *SettingsCardView::microphoneSection(std::function<void()> onMicTestTapped)
{
    auto *content = new QWidget;
    column(content, 0)
        ->addWidget(new MicrophonePickerRow(m_context.settings, m_context.inputDeviceManager, m_context.recording,
                                            std::move(onMicTestTapped)));
    return content;
}

QWidget *SettingsCardView::toggleRow(const char *titleKey, const char *subtitleKey, std::function<bool()> get,
                                     std::function<void(bool)> set)
{
    auto *row = new SettingsToggleRow(localizedString(QString::fromLatin1(titleKey)),
                                      localizedString(QString::fromLatin1(subtitleKey)));
    row->setObjectName(QString::fromLatin1(titleKey));
    SettingsSwitch *toggle = &row->toggle();
    // The flip goes to the model; the switch then shows the model's value, also when it refused.
    connect(toggle, &QAbstractButton::clicked, this, [this, toggle, set] {
        set(toggle->isChecked());
        refresh();
    });
    m_refreshers.append([toggle, get] {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(get());
    });
    return row;
}

void SettingsCardView::refresh()
{
    for (const std::function<void()> &refresher : std::as_const(m_refreshers))
        refresher();
    m_suppressHome->setVisible(m_context.settings.launchAtLogin() && m_context.settings.silentHomeExperimentEnabled());
}

#include "moc_SettingsCardView.cpp"
