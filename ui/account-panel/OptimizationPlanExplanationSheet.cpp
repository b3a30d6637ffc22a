#include "ui/account-panel/OptimizationPlanExplanationSheet.h"

#include "ui/account-panel/PanelLabel.h"

#include "core/Localization.h"
#include "ui/widgets/SymbolImage.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int sheetCloseSide = 24;
constexpr int sheetHeaderPadding = 20;

class SheetCloseButton final : public QAbstractButton
{
public:
    explicit SheetCloseButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("optimization-plan-explanation-close"));
        setFixedSize(sheetCloseSide, sheetCloseSide);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(245, 245, 245));
        painter.drawEllipse(QRectF(rect()));
        SymbolImage::paint(painter, QStringLiteral("xmark"), QRectF(7.5, 7.5, 9, 9), QColor(82, 82, 82));
    }
};

} // namespace

OptimizationPlanExplanationSheet::OptimizationPlanExplanationSheet(QWidget *parent)
    : QWidget(parent)
    , m_close(new SheetCloseButton(this))
{
    setObjectName(QStringLiteral("optimization-plan-explanation"));
    setFixedWidth(sheetWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, sheetHeaderPadding, 0, 0);
    column->setSpacing(0);
    QLabel *title = panelLabel(localizedString(QStringLiteral("account_panel_optimization_plan_explanation_title")), 18,
                               QFont::DemiBold, QColor(31, 31, 31), this);
    title->setAlignment(Qt::AlignCenter);
    title->setMinimumHeight(sheetCloseSide);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(sheetHeaderPadding, 0, sheetHeaderPadding, 0);
    header->addWidget(title);
    column->addLayout(header);
    QLabel *body = panelLabel(QString(), 15, QFont::Normal, QColor(122, 122, 122), this, true);
    body->setTextFormat(Qt::RichText);
    body->setText(QStringLiteral("<div style=\"line-height:%1px; white-space:pre-wrap\">%2</div>")
                      .arg(body->fontMetrics().height() + 6)
                      .arg(localizedString(QStringLiteral("account_panel_optimization_plan_explanation_body")).toHtmlEscaped()));
    auto *text = new QVBoxLayout;
    text->setContentsMargins(24, 16, 24, 28);
    text->addWidget(body);
    column->addLayout(text);
    connect(static_cast<QAbstractButton *>(m_close), &QAbstractButton::clicked, this,
            &OptimizationPlanExplanationSheet::dismissRequested);
    setFixedHeight(column->heightForWidth(sheetWidth));
}

void OptimizationPlanExplanationSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_close->move(width() - sheetHeaderPadding - sheetCloseSide, sheetHeaderPadding);
    m_close->raise();
}

void OptimizationPlanExplanationSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, int(255 * 0.08)), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

#include "moc_OptimizationPlanExplanationSheet.cpp"
