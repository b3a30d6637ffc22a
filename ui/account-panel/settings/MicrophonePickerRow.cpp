#include "ui/account-panel/settings/MicrophonePickerRow.h"

#include "ui/account-panel/settings/AccountPanelSettingsPalette.h"
#include "ui/account-panel/settings/RoundedTextButton.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "audio/AudioDeviceListObserver.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/AudioInputDevices.h"
#include "core/Localization.h"
#include "overlays/RecordingViewModel.h"
#include "settings/SettingsViewModel.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

namespace {

namespace palette = accountpanelsettingspalette;

constexpr qreal transportIconSize = 10;
constexpr int transportIconSpacing = 6;

// A one-line text cut at the end with an ellipsis when it does not fit.
class ElidedLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette::secondary);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// A device entry: its name, then its transport's symbol.
class DeviceEntryDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QString symbol = index.data(MicrophonePickerRow::transportSymbolRole).toString();
        if (symbol.isEmpty())
            return;
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QWidget *widget = item.widget;
        const QRect text = widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const qreal left = text.left() + item.fontMetrics.horizontalAdvance(item.text) + transportIconSpacing;
        const QRectF box(left, text.center().y() - transportIconSize / 2, transportIconSize, transportIconSize);
        SymbolImage::paint(*painter, symbol, box, palette::deviceIcon);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (!index.data(MicrophonePickerRow::transportSymbolRole).toString().isEmpty())
            size.rwidth() += transportIconSpacing + int(transportIconSize);
        return size;
    }
};

QLabel *titleLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(viewstyle::systemFont(14));
    viewstyle::setTextColor(*label, palette::primary);
    return label;
}

} // namespace

QString MicrophonePickerRow::transportSymbol(AudioTransportType type)
{
    switch (type) {
    case AudioTransportType::bluetooth:
        return QStringLiteral("airpodspro");
    case AudioTransportType::usb:
        return QStringLiteral("cable.connector");
    case AudioTransportType::builtIn:
    case AudioTransportType::virtual_:
    case AudioTransportType::aggregate:
    case AudioTransportType::unknown:
        break;
    }
    return {};
}

MicrophonePickerRow::MicrophonePickerRow(SettingsViewModel &settings, AudioInputDeviceManager &inputDeviceManager,
                                         RecordingViewModel &recording, std::function<void()> onTestTapped, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_inputDeviceManager(inputDeviceManager)
    , m_recording(recording)
    , m_menu(new QComboBox)
{
    auto *subtitle = new ElidedLabel(localizedString(QStringLiteral("account_panel_settings_audio_microphone_subtitle")));
    subtitle->setFont(viewstyle::systemFont(12));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(titleLabel(localizedString(QStringLiteral("settings_audio_source_microphone"))));
    texts->addWidget(subtitle);

    m_menu->setObjectName(QStringLiteral("microphoneMenu"));
    m_menu->setMaximumWidth(menuMaximumWidth);
    m_menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_menu->setItemDelegate(new DeviceEntryDelegate(m_menu));
    m_menu->installEventFilter(this);
    connect(m_menu, &QComboBox::activated, this, &MicrophonePickerRow::pick);

    auto *test = new RoundedTextButton(
        localizedString(QStringLiteral("account_panel_settings_audio_test_button")),
        {palette::primary, palette::testButtonText, palette::testButtonBorder, 8, QMargins(14, 6, 14, 6)});
    test->setObjectName(QStringLiteral("microphoneTestButton"));
    connect(test, &QPushButton::clicked, this, [onTestTapped = std::move(onTestTapped)] { onTestTapped(); });

    auto *controls = new QHBoxLayout;
    controls->setSpacing(4);
    controls->addWidget(m_menu);
    controls->addWidget(test);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addLayout(texts, 1);
    layout->addLayout(controls);

    connect(&m_settings, &SettingsViewModel::changed, this, [this](SettingsViewModel::Property property) {
        if (property == SettingsViewModel::Property::AvailableInputDevices
            || property == SettingsViewModel::Property::SelectedInputDeviceUID)
            rebuildMenu();
    });
    rebuildMenu();
}

MicrophonePickerRow::~MicrophonePickerRow() = default;

bool MicrophonePickerRow::isMenuBlocked() const
{
    switch (m_recording.status().kind) {
    case RecordingStatus::Kind::listening:
    case RecordingStatus::Kind::transcribing:
    case RecordingStatus::Kind::polishing:
        return true;
    case RecordingStatus::Kind::idle:
    case RecordingStatus::Kind::taskProcessing:
    case RecordingStatus::Kind::error:
        break;
    }
    return m_settings.availableInputDevices().isEmpty();
}

bool MicrophonePickerRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_menu || !isMenuBlocked())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            reportBlockedClick();
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void MicrophonePickerRow::reportBlockedClick()
{
    if (!m_inputDeviceManager.manualSwitchFeedbackHandler)
        return;
    if (m_settings.availableInputDevices().isEmpty())
        m_inputDeviceManager.manualSwitchFeedbackHandler(AudioInputDeviceManager::NoAvailableInputDevice{});
    else
        m_inputDeviceManager.manualSwitchFeedbackHandler(AudioInputDeviceManager::BlockedByActiveDictation{});
}

void MicrophonePickerRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_settings.refreshInputDevices();
    QPointer<SettingsViewModel> settings(&m_settings);
    m_deviceListObserver = AudioDeviceListObserver::make(m_inputDeviceManager.deviceSystem(), [settings] {
        if (settings)
            settings->refreshInputDevices();
    });
}

void MicrophonePickerRow::hideEvent(QHideEvent *event)
{
    m_deviceListObserver.reset();
    QWidget::hideEvent(event);
}

void MicrophonePickerRow::rebuildMenu()
{
    const QSignalBlocker quiet(m_menu);
    m_menu->clear();
    const QList<AudioInputDeviceInfo> &devices = m_settings.availableInputDevices();
    if (devices.isEmpty()) {
        m_menu->addItem(localizedString(QStringLiteral("account_panel_settings_audio_no_available_microphone")), QString());
        return;
    }
    const QString defaultName = defaultInputDeviceName(m_inputDeviceManager.deviceSystem())
                                    .value_or(localizedString(QStringLiteral("account_panel_settings_audio_system_default")));
    m_menu->addItem(localizedFormat(QStringLiteral("account_panel_settings_audio_auto_detect_format"), {defaultName}), QString());
    for (const AudioInputDeviceInfo &device : devices) {
        m_menu->addItem(device.name, device.uid);
        m_menu->setItemData(m_menu->count() - 1, transportSymbol(device.transportType), transportSymbolRole);
    }
    m_menu->setCurrentIndex(std::max(0, m_menu->findData(m_settings.selectedInputDeviceUID().value_or(QString()))));
}

void MicrophonePickerRow::pick(int index)
{
    const QString uid = m_menu->itemData(index).toString();
    m_settings.selectInputDevice(uid.isEmpty() ? std::nullopt : std::optional(uid));
    // The model may have kept the former choice without announcing it.
    rebuildMenu();
}

#include "moc_MicrophonePickerRow.cpp"
