#include "ui/settings/SettingsContentView.h"

#include "ui/settings/SettingsCard.h"
#include "ui/settings/SettingsPalette.h"
#include "ui/settings/SettingsSliderGroup.h"
#include "ui/settings/SettingsSwitch.h"
#include "ui/settings/SettingsSwitchRow.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "core/HotkeyDescriptor.h"
#include "core/Localization.h"
#include "settings/SettingsViewModel.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

QLabel *label(const QString &text, qreal size, QFont::Weight weight, const QColor &color)
{
    auto *result = new QLabel(text);
    result->setFont(viewstyle::systemFont(size, weight));
    viewstyle::setTextColor(*result, color);
    return result;
}

// A button of the page: a symbol and a text on a rounded shape, no bezel.
class PageButton final : public QPushButton
{
public:
    struct Look
    {
        QString symbol;
        qreal fontSize;
        QColor text;
        QColor fill;
        std::optional<QColor> border;
        qreal radius;
        QMargins padding;
    };

    PageButton(const QString &text, Look look)
        : QPushButton(text)
        , m_look(std::move(look))
    {
        setFont(viewstyle::systemFont(m_look.fontSize, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int iconSide = metrics.height();
        return {m_look.padding.left() + iconSide + 6 + metrics.horizontalAdvance(text()) + m_look.padding.right(),
                m_look.padding.top() + metrics.height() + m_look.padding.bottom()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(m_look.border ? QPen(*m_look.border, 1) : Qt::NoPen);
        painter.setBrush(m_look.fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_look.radius, m_look.radius);
        const QFontMetrics metrics(font());
        const int iconSide = metrics.height();
        const QRectF icon(m_look.padding.left(), (height() - iconSide) / 2.0, iconSide, iconSide);
        SymbolImage::paint(painter, m_look.symbol, icon.adjusted(1, 1, -1, -1), m_look.text);
        painter.setPen(m_look.text);
        painter.drawText(QRectF(icon.right() + 6, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    Look m_look;
};

} // namespace

SettingsContentView::SettingsContentView(SettingsViewModel &model, bool advancedSettingsEnabled, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_advancedSettingsEnabled(advancedSettingsEnabled)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    // The cards keep 10 points under their shape for the shadow.
    layout->setSpacing(14);
    layout->addWidget(keyboardCard());
    layout->addWidget(inputPreferencesCard());
    layout->addWidget(appBehaviourCard());
    m_showAdvanced = new SettingsSwitchRow(localizedString(QStringLiteral("roda_dashboard_settings_show_advanced")));
    m_showAdvanced->label().setFont(viewstyle::systemFont(12, QFont::Medium));
    viewstyle::setTextColor(m_showAdvanced->label(), settingspalette::secondaryText);
    m_showAdvanced->setContentsMargins(6, 0, 6, 0);
    m_showAdvanced->setObjectName(QStringLiteral("showAdvanced"));
    connect(&m_showAdvanced->toggle(), &QAbstractButton::toggled, this, &SettingsContentView::setAdvancedSettingsEnabled);
    layout->addWidget(m_showAdvanced);
    layout->addWidget(advancedCard());
    layout->addWidget(saveRow());
    layout->addStretch(1);
    connect(&m_model, &SettingsViewModel::changed, this, &SettingsContentView::refresh);
    refresh();
}

void SettingsContentView::setAdvancedSettingsEnabled(bool enabled)
{
    if (m_advancedSettingsEnabled == enabled)
        return;
    m_advancedSettingsEnabled = enabled;
    refresh();
    Q_EMIT advancedSettingsEnabledChanged(enabled);
}

SettingsCard *SettingsContentView::keyboardCard()
{
    auto *card = new SettingsCard(localizedString(QStringLiteral("roda_dashboard_settings_keyboard_title")),
                                  localizedString(QStringLiteral("roda_dashboard_settings_keyboard_description")));
    auto *current = new QWidget;
    auto *currentLayout = new QHBoxLayout(current);
    currentLayout->setContentsMargins(0, 0, 0, 0);
    currentLayout->addWidget(label(localizedString(QStringLiteral("roda_dashboard_settings_current_hotkey")), 14, QFont::Normal,
                                   settingspalette::secondaryText));
    currentLayout->addStretch(1);
    m_hotkeyDescription = label({}, 13, QFont::Normal, settingspalette::primaryText);
    QFont monospaced = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    monospaced.setPixelSize(13);
    m_hotkeyDescription->setFont(monospaced);
    m_hotkeyDescription->setObjectName(QStringLiteral("hotkeyDescription"));
    currentLayout->addWidget(m_hotkeyDescription);
    card->addRow(current);
    card->addRow(label(localizedString(QStringLiteral("roda_dashboard_settings_keyboard_hint")), 12, QFont::Normal,
                       settingspalette::secondaryText));
    auto *restore = new PageButton(localizedString(QStringLiteral("roda_dashboard_settings_restore_default")),
                                   {QStringLiteral("arrow.counterclockwise"), 12, settingspalette::primaryText, Qt::white,
                                    settingspalette::cardBorder, 12, QMargins(16, 8, 16, 8)});
    restore->setObjectName(QStringLiteral("restoreDefault"));
    restore->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(restore, &QPushButton::clicked, this, [this] { m_model.updateHotkey(HotkeyDescriptor::fnKey()); });
    card->addRow(restore);
    return card;
}

SettingsSwitchRow *SettingsContentView::switchRow(const char *key, std::function<bool()> get, std::function<void(bool)> set)
{
    auto *row = new SettingsSwitchRow(localizedString(QString::fromLatin1(key)));
    row->setObjectName(QString::fromLatin1(key));
    SettingsSwitch *toggle = &row->toggle();
    connect(toggle, &QAbstractButton::clicked, this, [toggle, set] { set(toggle->isChecked()); });
    m_refreshers.append([toggle, get] {
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(get());
    });
    return row;
}

SettingsCard *SettingsContentView::inputPreferencesCard()
{
    auto *card = new SettingsCard(localizedString(QStringLiteral("roda_dashboard_settings_input_preferences")), {});
    card->addRow(switchRow(
        "roda_dashboard_settings_privacy_mode", [this] { return m_model.privacyModeEnabled(); },
        [this](bool on) { m_model.setPrivacyModeEnabled(on); }));
    card->addRow(switchRow(
        "roda_dashboard_settings_auto_capitalize", [this] { return m_model.autoCapitalize(); },
        [this](bool on) { m_model.setAutoCapitalize(on); }));
    card->addRow(switchRow(
        "roda_dashboard_settings_smart_punctuation", [this] { return m_model.useSmartPunctuation(); },
        [this](bool on) { m_model.setUseSmartPunctuation(on); }));
    return card;
}

SettingsCard *SettingsContentView::appBehaviourCard()
{
    auto *card = new SettingsCard(localizedString(QStringLiteral("roda_dashboard_settings_app_behavior")), {});
    // Flipping it asks the model, which may refuse: the switch then shows the model's value again.
    m_fnLongPress = switchRow(
        "roda_dashboard_settings_fn_long_press", [this] { return m_model.useFnLongPress(); },
        [this](bool on) { m_model.setUseFnLongPress(on); });
    card->addRow(m_fnLongPress);
    m_holdDelay = new SettingsSliderGroup(localizedString(QStringLiteral("roda_dashboard_settings_hold_delay")), 0.01, 0.5, 0.01);
    m_holdDelay->setObjectName(QStringLiteral("holdDelay"));
    connect(m_holdDelay, &SettingsSliderGroup::valueChanged, this,
            [this](double seconds) { m_model.setFnHoldActivationDelay(seconds); });
    card->addRow(m_holdDelay);
    card->addRow(switchRow(
        "roda_dashboard_settings_meeting_detection", [this] { return m_model.enableMeetingDetection(); },
        [this](bool on) { m_model.setEnableMeetingDetection(on); }));
    card->addRow(switchRow(
        "roda_dashboard_settings_enable_voice_agent", [this] { return m_model.enableVoiceAgent(); },
        [this](bool on) { m_model.setEnableVoiceAgent(on); }));
    return card;
}

SettingsCard *SettingsContentView::advancedCard()
{
    m_advanced = new SettingsCard(localizedString(QStringLiteral("roda_dashboard_settings_advanced_title")), {});
    m_advanced->setObjectName(QStringLiteral("advancedCard"));
    m_previewRefresh = new SettingsSliderGroup(localizedString(QStringLiteral("roda_dashboard_settings_preview_refresh")), 0.12,
                                               0.4, 0.01);
    connect(m_previewRefresh, &SettingsSliderGroup::valueChanged, this,
            [this](double seconds) { m_model.setPreviewRefreshInterval(seconds); });
    m_minimumRecording = new SettingsSliderGroup(localizedString(QStringLiteral("roda_dashboard_settings_minimum_recording")),
                                                 0.1, 1.0, 0.05);
    connect(m_minimumRecording, &SettingsSliderGroup::valueChanged, this,
            [this](double seconds) { m_model.setMinimumRecordingDuration(seconds); });
    m_advanced->addRow(m_previewRefresh);
    m_advanced->addRow(m_minimumRecording);
    return m_advanced;
}

QWidget *SettingsContentView::saveRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    auto *save = new PageButton(localizedString(QStringLiteral("roda_dashboard_settings_save_changes")),
                                {QStringLiteral("checkmark.circle.fill"), 14, Qt::white, settingspalette::primaryText,
                                 std::nullopt, 16, QMargins(20, 10, 20, 10)});
    save->setObjectName(QStringLiteral("saveChanges"));
    // Each press starts its own save; the page neither waits for it nor shows its outcome.
    connect(save, &QPushButton::clicked, this, [this] { m_model.save(); });
    layout->addWidget(save);
    return row;
}

void SettingsContentView::refresh()
{
    m_hotkeyDescription->setText(m_model.hotkeyDescription());
    for (const auto &refresher : m_refreshers)
        refresher();
    m_holdDelay->setVisible(m_model.useFnLongPress());
    m_holdDelay->setValue(m_model.fnHoldActivationDelay());
    m_previewRefresh->setValue(m_model.previewRefreshInterval());
    m_minimumRecording->setValue(m_model.minimumRecordingDuration());
    {
        const QSignalBlocker quiet(m_showAdvanced->toggle());
        m_showAdvanced->toggle().setChecked(m_advancedSettingsEnabled);
    }
    m_advanced->setVisible(m_advancedSettingsEnabled);
}

#include "moc_SettingsContentView.cpp"
