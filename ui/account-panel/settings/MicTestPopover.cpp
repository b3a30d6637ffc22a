#include "ui/account-panel/settings/MicTestPopover.h"

#include "ui/account-panel/settings/AccountPanelSettingsPalette.h"
#include "ui/account-panel/settings/RoundedTextButton.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

namespace palette = accountpanelsettingspalette;

constexpr qreal barWidth = 20.5;
constexpr qreal barHeight = 10;
constexpr qreal barSpacing = 3;
constexpr qreal iconSide = 32;
constexpr int shadowBlur = 16;
constexpr int shadowOffset = 4;

// The rounded field holding the device's name, cut at the end when too long.
class NameField final : public QLabel
{
public:
    NameField()
    {
        setFont(viewstyle::systemFont(14, QFont::Medium));
        setFixedHeight(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize minimumSizeHint() const override { return {28, 40}; }
    QSize sizeHint() const override { return {28, 40}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::micTestFieldFill);
        painter.drawRoundedRect(rect(), 12, 12);
        painter.setPen(palette::primary);
        const QRect textBox = rect().adjusted(14, 0, -14, 0);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
    }
};

// The white rounded card with its border; the shadow is an effect around it.
class CardSurface final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette::micTestCardBorder, 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

} // namespace

// The microphone icon and the bars; `lit` may be fractional while the count slides.
class MicTestPopover::Meter final : public QWidget
{
public:
    explicit Meter(int totalBars)
        : m_totalBars(totalBars)
    {
        setFixedSize(QSizeF(iconSide + barSpacing + totalBars * (barWidth + barSpacing), iconSide).toSize());
    }

    void setLit(qreal lit)
    {
        m_lit = lit;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolImage::paint(painter, QStringLiteral("setting_microphone_avdeo"), QRectF(0, 0, iconSide, iconSide),
                           palette::micTestIcon);
        painter.setPen(Qt::NoPen);
        for (int bar = 0; bar < m_totalBars; ++bar) {
            const QRectF box(iconSide + barSpacing + bar * (barWidth + barSpacing), (iconSide - barHeight) / 2, barWidth,
                             barHeight);
            painter.setBrush(viewstyle::blend(palette::micTestUnlitBar, palette::primary, std::clamp(m_lit - bar, 0.0, 1.0)));
            painter.drawRoundedRect(box, 2, 2);
        }
    }

private:
    const int m_totalBars;
    qreal m_lit = 0;
};

int MicTestPopover::litBarCount(float micLevel, int totalBars)
{
    const float scaled = micLevel * 20;
    // Written so that not-a-number falls to 0 too.
    const float fraction = scaled >= 0 ? std::min(scaled, 1.0f) : 0.0f;
    return int(fraction * float(totalBars));
}

MicTestPopover::MicTestPopover(int totalBars, QWidget *parent)
    : QWidget(parent)
    , m_totalBars(std::max(0, totalBars))
    , m_deviceName(new NameField)
    , m_stop(new RoundedTextButton(localizedString(QStringLiteral("account_panel_settings_audio_stop_test_button")),
                                   {palette::primary, palette::micTestFieldFill, std::nullopt, 8, {}}))
    , m_meter(new Meter(m_totalBars))
{
    auto *title = new QLabel(localizedString(QStringLiteral("account_panel_settings_audio_mic_test_title")));
    title->setFont(viewstyle::systemFont(16, QFont::DemiBold));
    viewstyle::setTextColor(*title, palette::primary);
    m_deviceName->setObjectName(QStringLiteral("micTestDeviceName"));
    m_stop->setObjectName(QStringLiteral("micTestStop"));
    m_stop->setFixedSize(96, 40);
    connect(m_stop, &QPushButton::clicked, this, &MicTestPopover::stopClicked);

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(13);
    nameRow->addWidget(m_deviceName, 1);
    nameRow->addWidget(m_stop);

    auto *card = new CardSurface;
    card->setMaximumWidth(maximumCardWidth);
    auto *stack = new QVBoxLayout(card);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);
    stack->addWidget(title);
    stack->addLayout(nameRow);
    stack->addWidget(m_meter);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(palette::micTestCardShadow);
    shadow->setBlurRadius(shadowBlur * 2);
    shadow->setOffset(0, shadowOffset);
    card->setGraphicsEffect(shadow);

    // Room around the card for its shadow.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(shadowBlur, shadowBlur, shadowBlur, shadowBlur + shadowOffset);
    layout->addWidget(card);
    setMaximumWidth(maximumCardWidth + 2 * shadowBlur);

    m_barAnimation.setDuration(100);
    m_barAnimation.setEasingCurve(QEasingCurve::OutQuad);
    connect(&m_barAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_meter->setLit(value.toReal()); });
}

void MicTestPopover::setDeviceName(const QString &name)
{
    m_deviceName->setText(name);
}

QString MicTestPopover::deviceName() const
{
    return m_deviceName->text();
}

void MicTestPopover::setMicLevel(float level)
{
    const int lit = litBarCount(level, m_totalBars);
    if (lit == m_litBars)
        return;
    if (!isVisible()) {
        // Nothing to slide from on a card not on screen.
        m_litBars = lit;
        m_barAnimation.stop();
        m_meter->setLit(lit);
        return;
    }
    const qreal from = m_barAnimation.state() == QAbstractAnimation::Running ? m_barAnimation.currentValue().toReal() : m_litBars;
    m_litBars = lit;
    m_barAnimation.stop();
    m_barAnimation.setStartValue(from);
    m_barAnimation.setEndValue(qreal(lit));
    m_barAnimation.start();
}

#include "moc_MicTestPopover.cpp"
