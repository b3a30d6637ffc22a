#include "ui/account-panel/AboutUpdateStatusPill.h"

#include "ui/account-panel/PanelLabel.h"

#include "ui/referral/ActivityIndicator.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

AboutUpdateStatusPill::AboutUpdateStatusPill(const QString &title, bool showsSpinner, const QColor &foregroundColor,
                                             std::optional<int> fixedWidth, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 12, 0);
    row->setSpacing(4);
    if (fixedWidth)
        row->addStretch(1);
    auto *box = new QWidget(this);
    box->setFixedSize(16, 16);
    if (showsSpinner) {
        auto *spinner = new ActivityIndicator(9, foregroundColor, box);
        spinner->move((16 - spinner->width()) / 2, (16 - spinner->height()) / 2);
    }
    row->addWidget(box);
    QLabel *label = panelLabel(title, 12, QFont::Medium, foregroundColor, this);
    label->setObjectName(QStringLiteral("about-update-status-title"));
    row->addWidget(label);
    if (fixedWidth) {
        row->addStretch(1);
        setFixedWidth(*fixedWidth);
    }
    setFixedHeight(28);
    setSizePolicy(fixedWidth ? QSizePolicy::Fixed : QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void AboutUpdateStatusPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(247, 247, 247));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

#include "moc_AboutUpdateStatusPill.cpp"
