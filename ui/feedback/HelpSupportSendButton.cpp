#include "ui/feedback/HelpSupportSendButton.h"

#include "ui/dashboard/DashboardAnimation.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor enabledFill(41, 41, 41);
const QColor disabledFill(189, 189, 189);
const QColor content(250, 250, 250);
constexpr int indicatorSide = 16;
constexpr int spacing = 6;

QFont titleFont()
{
    return viewstyle::systemFont(14, QFont::Medium);
}

// A small circular indicator: an open arc.
void paintIndicator(QPainter &painter, const QRectF &box)
{
    painter.save();
    painter.setPen(QPen(content, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(box.adjusted(1, 1, -1, -1), 90 * 16, -270 * 16);
    painter.restore();
}

} // namespace

HelpSupportSendButton::HelpSupportSendButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_motion(new DashboardAnimationRunner(this))
{
    setCursor(Qt::PointingHandCursor);
    setText(title(m_phase));
    connect(m_motion, &DashboardAnimationRunner::progressed, this, [this](double progress) {
        m_transition = progress;
        update();
    });
}

QString HelpSupportSendButton::title(HelpSupportSheetModel::SubmitPhase phase)
{
    switch (phase) {
    case HelpSupportSheetModel::SubmitPhase::idle:
        return localizedString(QStringLiteral("roda_dashboard_common_send"));
    case HelpSupportSheetModel::SubmitPhase::collectingDiagnostics:
        return localizedString(QStringLiteral("roda_dashboard_feedback_phase_diagnostics"));
    case HelpSupportSheetModel::SubmitPhase::submitting:
        return localizedString(QStringLiteral("roda_dashboard_feedback_phase_submitting"));
    }
    return QString();
}

// A new phase fades in over the old one (0.2 s, ease in and out).
void HelpSupportSendButton::setSubmitPhase(HelpSupportSheetModel::SubmitPhase phase)
{
    if (phase != m_phase) {
        m_previousPhase = m_phase;
        m_transition = 0;
        m_motion->run(DashboardAnimation::easeInOut(std::chrono::milliseconds(200)));
    }
    m_phase = phase;
    setText(title(phase));
    updateGeometry();
    update();
}

void HelpSupportSendButton::finishPhaseChange()
{
    m_motion->stop();
    m_transition = 1;
    update();
}

QColor HelpSupportSendButton::fillColor() const
{
    return isEnabled() ? enabledFill : disabledFill;
}

QSize HelpSupportSendButton::sizeHint() const
{
    int width = QFontMetrics(titleFont()).horizontalAdvance(text()) + 40;
    if (m_phase != HelpSupportSheetModel::SubmitPhase::idle)
        width += indicatorSide + spacing;
    return {width, 40};
}

void HelpSupportSendButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(shape, fillColor());
    if (m_transition < 1) {
        painter.setOpacity(1 - m_transition);
        paintLabel(painter, m_previousPhase);
    }
    painter.setOpacity(m_transition);
    paintLabel(painter, m_phase);
}

void HelpSupportSendButton::paintLabel(QPainter &painter, HelpSupportSheetModel::SubmitPhase phase) const
{
    const QString label = title(phase);
    painter.setFont(titleFont());
    painter.setPen(content);
    const int textWidth = QFontMetrics(titleFont()).horizontalAdvance(label);
    const bool busy = phase != HelpSupportSheetModel::SubmitPhase::idle;
    const int labelWidth = textWidth + (busy ? indicatorSide + spacing : 0);
    qreal x = (width() - labelWidth) / 2.0;
    if (busy) {
        paintIndicator(painter, QRectF(x, (height() - indicatorSide) / 2.0, indicatorSide, indicatorSide));
        x += indicatorSide + spacing;
    }
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
}

#include "moc_HelpSupportSendButton.cpp"
