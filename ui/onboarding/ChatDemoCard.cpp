#include "ui/onboarding/ChatDemoCard.h"

#include "core/Localization.h"
#include "ui/account/CardShadowEffect.h"
#include "ui/onboarding/OnboardingAssets.h"
#include "ui/onboarding/OnboardingSingleLineTextView.h"
#include "ui/onboarding/SendButton.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor orangeFallback{255, 150, 109};
const QColor bubbleText{41, 41, 41};
const QColor inputBorder{235, 235, 235};

// A white rounded box that hands every click to its field.
class ChatInputBox final : public QWidget
{
public:
    ChatInputBox(OnboardingSingleLineTextView *field, qreal scale, QWidget *parent)
        : QWidget(parent)
        , m_field(field)
        , m_scale(scale)
    {
        setFixedSize(qRound(428 * scale), qRound(120 * scale));
        setCursor(Qt::IBeamCursor);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(qRound(16 * scale), qRound(16 * scale), qRound(10 * scale), qRound(10 * scale));
        column->setSpacing(0);
        field->setParent(this);
        field->setFixedHeight(22);
        column->addWidget(field);
        column->addStretch();
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(new SendButton(false, scale, this));
        column->addLayout(row);
        field->setContentsMargins(0, 0, qRound(6 * scale), 0);
        setGraphicsEffect(new CardShadowEffect(
            24 * scale, {{0.01, 16 * scale, 4 * scale}, {0.02, 40 * scale, 6 * scale}, {0.03, 60 * scale, 8 * scale}}, this));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_field->setFocused(true);
        event->accept();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const qreal radius = 24 * m_scale;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
        painter.fillPath(shape, Qt::white);
        painter.setPen(QPen(inputBorder, 0.5));
        painter.drawPath(shape);
    }

private:
    OnboardingSingleLineTextView *m_field;
    qreal m_scale;
};

} // namespace

ChatDemoCard::ChatDemoCard(const QString &hotkeyText, qreal scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_field(new OnboardingSingleLineTextView(placeholderText(hotkeyText)))
{
    setFixedSize(qRound(480 * scale), qRound(380 * scale));
    auto *box = new ChatInputBox(m_field, scale, this);
    box->move((width() - box->width()) / 2, height() - box->height() - qRound(26 * scale));
}

QString ChatDemoCard::placeholderText(const QString &hotkeyText)
{
    return localizedFormat(QStringLiteral("onboarding_quorvane_chat_placeholder_hold_to_speak_format"), {hotkeyText});
}

void ChatDemoCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect(), 16 * m_scale, 16 * m_scale);
    painter.setClipPath(shape);
    if (const std::optional<QImage> background = OnboardingAssets::image(QStringLiteral("onboarding_practice_background")))
        paintImageFilling(painter, *background, rect());
    else
        painter.fillPath(shape, orangeFallback);

    // The bubble: its text on white, 44 high, padded 16 either side.
    const QString text = localizedString(QStringLiteral("onboarding_quorvane_chat_bubble_text"));
    const QFont font = viewstyle::systemFont(14);
    const QRectF bubble(26 * m_scale, 36 * m_scale, QFontMetricsF(font).horizontalAdvance(text) + 32 * m_scale, 44 * m_scale);
    QPainterPath bubbleShape;
    bubbleShape.addRoundedRect(bubble, 24 * m_scale, 24 * m_scale);
    painter.fillPath(bubbleShape, Qt::white);
    painter.setPen(bubbleText);
    painter.setFont(font);
    painter.drawText(bubble, Qt::AlignCenter, text);
}

#include "moc_ChatDemoCard.cpp"
