#include "ui/dashboard/dictionary/DictionaryTermCardView.h"

#include "ui/dashboard/dictionary/DictionaryPalette.h"
#include "ui/dashboard/dictionary/DictionaryTooltipIconButton.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int cardLeadingInset = 18;
constexpr int cardTrailingInset = 10;
constexpr int spaceBeforeButtons = 8;
constexpr qreal cardCornerRadius = 14;

QColor mixed(const QColor &from, const QColor &to, qreal progress)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * progress),
                            float(from.greenF() + (to.greenF() - from.greenF()) * progress),
                            float(from.blueF() + (to.blueF() - from.blueF()) * progress));
}

} // namespace

DictionaryTermCardView::DictionaryTermCardView(DictionaryWordItem item, HotkeyTooltipState &tooltips,
                                               std::function<void()> onEdit, std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent)
    , m_item(std::move(item))
{
    setFixedHeight(cardHeight);
    setMinimumWidth(10);
    setFont(viewstyle::systemFont(14, QFont::Medium));
    m_editButton = new DictionaryTooltipIconButton(QStringLiteral("dictionary_modification"),
                                                   localizedString(QStringLiteral("dictionary_action_edit")),
                                                   HotkeyTooltipDirection::top, tooltips, this);
    m_deleteButton = new DictionaryTooltipIconButton(QStringLiteral("dictionary_delete"),
                                                     localizedString(QStringLiteral("roda_dashboard_common_delete")),
                                                     HotkeyTooltipDirection::top, tooltips, this);
    connect(m_editButton, &QAbstractButton::clicked, this, [onEdit = std::move(onEdit)] { onEdit(); });
    connect(m_deleteButton, &QAbstractButton::clicked, this, [onDelete = std::move(onDelete)] { onDelete(); });
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(cardLeadingInset, 0, cardTrailingInset, 0);
    row->setSpacing(4);
    row->addStretch(1);
    row->addWidget(m_editButton);
    row->addWidget(m_deleteButton);
    m_editButton->hide();
    m_deleteButton->hide();
    m_hoverAnimation.setDuration(120);
    m_hoverAnimation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void DictionaryTermCardView::enterEvent(QEnterEvent *event)
{
    setHovering(true);
    QWidget::enterEvent(event);
}

void DictionaryTermCardView::leaveEvent(QEvent *event)
{
    setHovering(false);
    QWidget::leaveEvent(event);
}

void DictionaryTermCardView::setHovering(bool hovering)
{
    if (m_isHovering == hovering)
        return;
    m_isHovering = hovering;
    m_editButton->setVisible(hovering);
    m_deleteButton->setVisible(hovering);
    m_hoverAnimation.stop();
    m_hoverAnimation.setStartValue(m_hoverAnimation.currentValue().isValid() ? m_hoverAnimation.currentValue().toReal()
                                                                             : (hovering ? 0.0 : 1.0));
    m_hoverAnimation.setEndValue(hovering ? 1.0 : 0.0);
    m_hoverAnimation.start();
}

void DictionaryTermCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, cardCornerRadius, cardCornerRadius);
    const qreal progress = m_hoverAnimation.currentValue().isValid() ? m_hoverAnimation.currentValue().toReal() : 0.0;
    painter.fillPath(shape, mixed(dictionarypalette::white, dictionarypalette::editorSurface, progress));
    painter.setPen(QPen(dictionarypalette::border, 1));
    painter.drawPath(shape);

    // While hovered the buttons take their room and the word gives way.
    const int textEnd = m_isHovering ? m_editButton->x() - spaceBeforeButtons : width() - cardTrailingInset;
    const QRect textBox(cardLeadingInset, 0, std::max(0, textEnd - cardLeadingInset), cardHeight);
    painter.setPen(dictionarypalette::dark);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(m_item.text, Qt::ElideRight, textBox.width()));
}

#include "moc_DictionaryTermCardView.cpp"
