#include "ui/settings/SettingsSliderGroup.h"

#include "ui/settings/SettingsPalette.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>
#include <limits>

SettingsSliderGroup::SettingsSliderGroup(const QString &title, double minimum, double maximum, double step, QWidget *parent)
    : QWidget(parent)
    , m_minimum(minimum)
    , m_step(step)
    , m_valueLabel(new QLabel)
    , m_slider(new QSlider(Qt::Horizontal))
{
    auto *titleLabel = new QLabel(title);
    titleLabel->setFont(viewstyle::systemFont(13));
    viewstyle::setTextColor(*titleLabel, settingspalette::secondaryText);
    m_valueLabel->setFont(viewstyle::systemFont(12, QFont::DemiBold));
    viewstyle::setTextColor(*m_valueLabel, settingspalette::primaryText);
    auto *header = new QHBoxLayout;
    header->addWidget(titleLabel);
    header->addStretch(1);
    header->addWidget(m_valueLabel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(header);
    layout->addWidget(m_slider);
    m_slider->setRange(0, int(std::lround((maximum - minimum) / step)));
    connect(m_slider, &QSlider::valueChanged, this, [this](int steps) {
        m_value = m_minimum + steps * m_step;
        m_valueLabel->setText(valueText());
        Q_EMIT valueChanged(m_value);
    });
    setValue(minimum);
}

double SettingsSliderGroup::value() const
{
    return m_value;
}

void SettingsSliderGroup::setValue(double seconds)
{
    m_value = seconds;
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(int(std::lround((seconds - m_minimum) / m_step)));
    m_valueLabel->setText(valueText());
}

QString SettingsSliderGroup::valueText() const
{
    return millisecondsText(m_value);
}

QString SettingsSliderGroup::millisecondsText(double seconds)
{
    const double milliseconds = std::trunc(seconds * 1000);
    // Beyond what a stored value can reach through the page: shown as nothing rather than garbage.
    if (!std::isfinite(milliseconds) || std::abs(milliseconds) > double(std::numeric_limits<qint64>::max() / 2))
        return {};
    return localizedFormat(QStringLiteral("roda_dashboard_duration_milliseconds"), {qint64(milliseconds)});
}

#include "moc_SettingsSliderGroup.cpp"
