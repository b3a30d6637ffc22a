#include "ui/dashboard/PermissionToastView.h"

#include "ui/account/CardShadowEffect.h"
#include "ui/dashboard/DashboardPalette.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qreal permissionCornerRadius = 24;

// The round icon: the permission's symbol in white on a translucent red disc.
class PermissionIcon final : public QWidget
{
public:
    PermissionIcon(SystemPermission permission, QWidget *parent)
        : QWidget(parent)
        , m_symbol(permission == SystemPermission::microphone ? QStringLiteral("mic.slash.fill")
                                                              : QStringLiteral("exclamationmark.shield.fill"))
    {
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor disc = dashboardpalette::errorText();
        disc.setAlphaF(0.4f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(rect());
        SymbolImage::paint(painter, m_symbol, QRectF(6, 6, 20, 20), Qt::white);
    }

private:
    QString m_symbol;
};

QLabel *label(const QString &text, qreal size, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *line = new QLabel(text, parent);
    line->setFont(viewstyle::systemFont(size, weight));
    line->setWordWrap(true);
    viewstyle::setTextColor(*line, color);
    return line;
}

} // namespace

PermissionToastView::PermissionToastView(SystemPermission permission, std::function<void()> openSettings, QWidget *parent)
    : QWidget(parent)
    , m_permission(permission)
{
    setMaximumWidth(maximumWidth);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 16, 18, 16);
    row->setSpacing(16);
    row->addWidget(new PermissionIcon(permission, this), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(label(SystemPermissions::requiredMessage(permission), 15, QFont::DemiBold, Qt::white, this));
    QColor secondary = Qt::white;
    secondary.setAlphaF(0.78f);
    texts->addWidget(label(SystemPermissions::disabledToastMessage(permission), 13, QFont::Normal, secondary, this));
    row->addLayout(texts, 1);
    m_button = new QPushButton(localizedString(QStringLiteral("roda_dashboard_permission_open_settings")), this);
    m_button->setFont(viewstyle::systemFont(13, QFont::DemiBold));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(QStringLiteral("QPushButton { color: black; background: white; border: none;"
                                           " border-radius: 15px; padding: 8px 16px; }"));
    connect(m_button, &QPushButton::clicked, this, [openSettings = std::move(openSettings)] { openSettings(); });
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    setGraphicsEffect(new CardShadowEffect(permissionCornerRadius, {{0.25, 24, 12}}, this));
}

QSize PermissionToastView::sizeHint() const
{
    return {maximumWidth, heightForWidth(maximumWidth)};
}

int PermissionToastView::heightForWidth(int width) const
{
    return std::max(layout()->totalMinimumSize().height(), layout()->totalHeightForWidth(width));
}

void PermissionToastView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), permissionCornerRadius, permissionCornerRadius);
    painter.fillPath(shape, QColor(0, 0, 0, int(0.88 * 255)));
}

#include "moc_PermissionToastView.cpp"
