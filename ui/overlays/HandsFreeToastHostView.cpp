#include "ui/overlays/HandsFreeToastHostView.h"

#include "ui/overlays/HandsFreeResultToastContent.h"
#include "ui/overlays/HandsFreeToastContent.h"

#include "core/Localization.h"

#include <QBoxLayout>

namespace {

constexpr int genericMargin = 12;

} // namespace

HandsFreeToastHostView::HandsFreeToastHostView(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setSpacing(0);
    showCard(
        HandsFreeToastStyle::generic, QString(), QString(), [] {}, [] {});
}

void HandsFreeToastHostView::showCard(HandsFreeToastStyle style, const QString &title, const QString &text,
                                      std::function<void()> copyAction, std::function<void()> dismissAction)
{
    if (QWidget *previous = card()) {
        m_layout->removeWidget(previous);
        previous->hide();
        // Later, as the card's own button may be what led here.
        previous->deleteLater();
    }
    m_genericCard = nullptr;
    m_resultCard = nullptr;
    m_style = style;
    if (style == HandsFreeToastStyle::result) {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_resultCard = new HandsFreeResultToastContent(
            title, text, std::move(copyAction), std::move(dismissAction),
            localizedString(QStringLiteral("app_hands_free_toast_subtitle_saved_copy_paste")));
        m_layout->addWidget(m_resultCard, 0, Qt::AlignLeft | Qt::AlignTop);
    } else {
        m_layout->setContentsMargins(genericMargin, genericMargin, genericMargin, genericMargin);
        m_genericCard = new HandsFreeToastContent(title, text, std::move(copyAction), std::move(dismissAction), true);
        m_layout->addWidget(m_genericCard, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Shown now rather than on the layout's later pass, so that the card is laid out (and the
    // panel cut to it) before the panel is measured and placed.
    card()->show();
    updateGeometry();
}

QWidget *HandsFreeToastHostView::card() const
{
    if (m_resultCard)
        return m_resultCard;
    return m_genericCard;
}

QPainterPath HandsFreeToastHostView::cardShape() const
{
    m_layout->activate();
    if (m_resultCard)
        return m_resultCard->shape().translated(m_resultCard->pos());
    if (m_genericCard)
        return m_genericCard->shape().translated(m_genericCard->pos());
    return {};
}

QSize HandsFreeToastHostView::sizeHint() const
{
    const QWidget *shown = card();
    if (!shown)
        return {};
    const QMargins margins = m_layout->contentsMargins();
    return shown->sizeHint().grownBy(margins);
}
