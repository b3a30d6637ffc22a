#include "ui/account/ConsentRow.h"

#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int tickAreaSize = 16;
constexpr int tickBoxSize = 12;
constexpr int textWidth = 331;

QString run(const QString &literal, qreal grey)
{
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(viewstyle::grey(grey).name(), localizedString(literal).toHtmlEscaped());
}

QLabel *line(const QString &richText, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(richText);
    label->setFont(viewstyle::systemFont(12));
    label->setFixedWidth(textWidth);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

ConsentRow::ConsentRow(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(6);
    lines->addWidget(line(run(QStringLiteral("您已阅读并同意"), 0.62) + run(QStringLiteral("《用户协议》"), 0.32)
                              + run(QStringLiteral("和"), 0.62) + run(QStringLiteral("《隐私政策》"), 0.32)
                              + run(QStringLiteral("。如您手机号未"), 0.62),
                          this));
    lines->addWidget(line(run(QStringLiteral("注册，点击登录即视为您授权系统自动为您创建新账号。"), 0.62), this));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(tickAreaSize + 6, 0, 0, 0);
    row->addLayout(lines);
    row->addStretch();
}

void ConsentRow::setTicked(bool ticked)
{
    if (m_ticked == ticked)
        return;
    m_ticked = ticked;
    update();
}

QSize ConsentRow::sizeHint() const
{
    return {tickAreaSize + 6 + textWidth, std::max(tickAreaSize, layout()->sizeHint().height())};
}

void ConsentRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = (tickAreaSize - tickBoxSize) / 2.0;
    const QRectF box(inset, inset, tickBoxSize, tickBoxSize);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    if (m_ticked)
        painter.fillPath(shape, QColor::fromRgbF(0.98f, 0.48f, 0.28f));
    painter.setPen(QPen(viewstyle::grey(0.74), 1));
    painter.drawPath(shape);
    if (!m_ticked)
        return;
    // The check mark, about 8 points across, in white.
    QPainterPath check;
    check.moveTo(box.left() + 3, box.center().y() + 0.2);
    check.lineTo(box.left() + 5.2, box.bottom() - 3.2);
    check.lineTo(box.right() - 2.8, box.top() + 3.4);
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(check);
}

#include "moc_ConsentRow.cpp"
