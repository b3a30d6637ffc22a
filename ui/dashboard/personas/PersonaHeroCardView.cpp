#include "ui/dashboard/personas/PersonaHeroCardView.h"

#include "ui/dashboard/personas/PersonaPalette.h"
#include "ui/dashboard/personas/PersonaSymbol.h"
#include "ui/widgets/ElidedTextLine.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

using namespace personapalette;

namespace {

constexpr qreal heroCardRadius = 36;

class HeroBadge final : public QWidget
{
public:
    HeroBadge(const PersonaConfig &persona, QWidget *parent)
        : QWidget(parent)
        , m_persona(persona)
    {
        setFixedSize(56, 56);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Qt::white, 0.55));
        painter.drawRoundedRect(QRectF(rect()), 18, 18);
        // A 26-point semibold symbol: about 26 points square.
        personasymbol::paint(painter, m_persona.symbolName, QRectF(15, 15, 26, 26), amber());
    }

private:
    const PersonaConfig &m_persona;
};

class AddButton final : public QAbstractButton
{
public:
    explicit AddButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(localizedString(QStringLiteral("roda_dashboard_persona_add_button")));
        setFont(viewstyle::systemFont(15, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        return {22 + fontMetrics().horizontalAdvance(text()) + 22, 10 + fontMetrics().height() + 10};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()), 20, 20);
        painter.setPen(ink());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QLabel *titleLabel(QWidget *parent)
{
    auto *title = new QLabel(localizedString(QStringLiteral("roda_dashboard_persona_current_title")), parent);
    title->setFont(viewstyle::systemFont(14, QFont::Medium));
    viewstyle::setTextColor(*title, withOpacity(ink(), 0.72));
    return title;
}

} // namespace

PersonaHeroCardView::PersonaHeroCardView(QWidget *parent)
    : QWidget(parent)
    , m_badge(new HeroBadge(m_persona, this))
    , m_name(new ElidedTextLine(QString(), viewstyle::systemFont(30, QFont::Bold), ink(), this))
    , m_summary(new ElidedTextLine(QString(), viewstyle::systemFont(14, QFont::Medium), withOpacity(ink(), 0.82), this))
    , m_addButton(new AddButton(this))
{
    // The name shows in full in its tooltip.
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(28, 28, 28, 28);
    row->setSpacing(20);
    auto *identity = new QHBoxLayout;
    identity->setSpacing(16);
    identity->addWidget(m_badge, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(titleLabel(this));
    texts->addWidget(m_name);
    texts->addWidget(m_summary);
    identity->addLayout(texts, 1);
    row->addLayout(identity, 1);
    row->addWidget(m_addButton, 0, Qt::AlignVCenter);
    connect(m_addButton, &QAbstractButton::clicked, this, &PersonaHeroCardView::createPersonaRequested);
}

void PersonaHeroCardView::setPersona(const PersonaConfig &persona, const QString &summary)
{
    m_persona = persona;
    m_name->setText(persona.name);
    m_name->setToolTip(persona.name);
    m_summary->setText(summary);
    m_badge->update();
}

QString PersonaHeroCardView::summary() const
{
    return m_summary->text();
}

void PersonaHeroCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, heroCardRadius, heroCardRadius);
    painter.fillPath(shape, dashboardpalette::personaHeroGradient().over(bounds));
    QRadialGradient glow(bounds.topLeft(), 360);
    glow.setColorAt(0, withOpacity(Qt::white, 0.45));
    glow.setColorAt(12.0 / 360, withOpacity(Qt::white, 0.45));
    glow.setColorAt(1, Qt::transparent);
    painter.fillPath(shape, glow);
    QLinearGradient warmth(bounds.bottomRight(), bounds.topLeft());
    warmth.setColorAt(0, withOpacity(peach(), 0.35));
    warmth.setColorAt(1, Qt::transparent);
    painter.fillPath(shape, warmth);
    painter.setPen(QPen(withOpacity(amber(), 0.18), 1));
    painter.drawPath(shape);
}

#include "moc_PersonaHeroCardView.cpp"
