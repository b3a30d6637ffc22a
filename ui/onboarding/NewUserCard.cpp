#include "ui/onboarding/NewUserCard.h"

#include "ui/account/CardShadowEffect.h"
#include "ui/account/FilledButton.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

NewUserCard::NewUserCard(QWidget *parent)
    : QWidget(parent)
{
    setGraphicsEffect(new CardShadowEffect(24, {{0.04, 30, 16}, {0.02, 20, 8}, {0.01, 8, 4}}, this));
}

void NewUserCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect(), 24, 24);
    painter.fillPath(shape, Qt::white);
}

QVBoxLayout *makeNewUserCardColumn(QWidget &host, int width)
{
    host.setFixedWidth(width);
    auto *outer = new QVBoxLayout(&host);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new NewUserCard;
    outer->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(18, 36, 18, 36);
    column->setSpacing(24);
    return column;
}

QAbstractButton *makeNewUserButton(const QString &title, const QColor &fill, const QColor &label, int minimumHeight,
                                   qreal cornerRadius)
{
    auto *button = new FilledButton(title, fill, label, cornerRadius);
    button->setFont(viewstyle::systemFont(16, QFont::Medium));
    button->setMinimumHeight(minimumHeight);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

#include "moc_NewUserCard.cpp"
