#include "ui/overlays/HandsFreeToastContent.h"

#include "ui/overlays/HandsFreeToastButton.h"
#include "ui/overlays/HandsFreeToastCloseIcon.h"
#include "ui/overlays/HandsFreeToastLabel.h"
#include "ui/overlays/RecordingPalette.h"

#include "core/Localization.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

constexpr qreal cornerRadius = 18;

} // namespace

HandsFreeToastContent::HandsFreeToastContent(const QString &title, const QString &text, std::function<void()> copyAction,
                                             std::function<void()> dismissAction, bool showsCopyButton, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(cardWidth);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(
        new HandsFreeToastLabel(title, viewstyle::systemFont(11, QFont::DemiBold), RecordingPalette::white(0.82), 0));
    m_textLabel = new HandsFreeToastLabel(text, viewstyle::systemFont(12), RecordingPalette::white(0.92), 6);
    texts->addWidget(m_textLabel);
    column->addLayout(texts);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    if (showsCopyButton) {
        m_copyButton = new HandsFreeToastButton(QSize(28, 28), localizedString(QStringLiteral("handsfree_toast_copy_text")),
                                                [this](QPainter &painter, const QRectF &rect, bool hovering) {
                                                    painter.setPen(Qt::NoPen);
                                                    painter.setBrush(RecordingPalette::white(hovering ? 0.16 : 0.12));
                                                    painter.drawEllipse(rect);
                                                    const QRectF icon(rect.center() - QPointF(7, 7), QSizeF(14, 14));
                                                    m_copyIcon.paint(painter, icon, RecordingPalette::white(0.92));
                                                });
        connect(m_copyButton, &QAbstractButton::clicked, this, [copyAction] { copyAction(); });
        buttons->addWidget(m_copyButton, 0, Qt::AlignVCenter);
    }
    m_closeButton = HandsFreeToastCloseIcon::makeButton(QSize(26, 26),
                                                        localizedString(QStringLiteral("handsfree_toast_dismiss_prompt")));
    connect(m_closeButton, &QAbstractButton::clicked, this, [dismissAction] { dismissAction(); });
    buttons->addWidget(m_closeButton, 0, Qt::AlignVCenter);
    column->addLayout(buttons);
}

bool HandsFreeToastContent::isHoveringCopy() const
{
    return m_copyButton && m_copyButton->isHovering();
}

void HandsFreeToastContent::setHoveringCopy(bool hovering)
{
    if (m_copyButton)
        m_copyButton->setHovering(hovering);
}

bool HandsFreeToastContent::isHoveringClose() const
{
    return m_closeButton->isHovering();
}

void HandsFreeToastContent::setHoveringClose(bool hovering)
{
    m_closeButton->setHovering(hovering);
}

QPainterPath HandsFreeToastContent::shape() const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    return path;
}

QSize HandsFreeToastContent::sizeHint() const
{
    return {cardWidth, heightForWidth(cardWidth)};
}

void HandsFreeToastContent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.78f));
    painter.drawPath(shape());
    // The outline lies just inside the card, where the widget does not cut it.
    constexpr qreal line = 0.8;
    QPen outline(RecordingPalette::white(0.12), line);
    outline.setMiterLimit(10);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    const QRectF inside = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.drawRoundedRect(inside, cornerRadius - line / 2, cornerRadius - line / 2);
}
