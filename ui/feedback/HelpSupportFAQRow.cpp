#include "ui/feedback/HelpSupportFAQRow.h"

#include "ui/feedback/HelpSupportPalette.h"
#include "ui/widgets/LanguageFollower.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The FAQ mark: the image when the program has one, else a circled question mark.
QPixmap faqIcon()
{
    QPixmap pixmap(40, 40);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QImage image = localizedImage(QStringLiteral("faq_icon"));
    if (!image.isNull()) {
        QImage tinted = image.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter tint(&tinted);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), helpsupport::linkColor);
        tint.end();
        painter.drawImage(QRectF(0, 0, 20, 20), tinted);
        return pixmap;
    }
    painter.setPen(QPen(helpsupport::linkColor, 1.5));
    painter.drawEllipse(QRectF(3, 3, 14, 14));
    painter.setFont(viewstyle::systemFont(10, QFont::Bold));
    painter.drawText(QRectF(3, 3, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

} // namespace

HelpSupportFAQRow::HelpSupportFAQRow(std::function<void()> openFAQ, QWidget *parent)
    : QWidget(parent)
    , m_hint(helpsupport::label(12, QFont::Normal, helpsupport::hintColor, this))
    , m_link(helpsupport::plainButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_hint);
    m_link->setFont(viewstyle::systemFont(12, QFont::DemiBold));
    m_link->setIconSize(QSize(20, 20));
    m_link->setStyleSheet(m_link->styleSheet() + QStringLiteral("QPushButton { color: rgb(252, 93, 30); }"));
    connect(m_link, &QPushButton::clicked, this, std::move(openFAQ));
    row->addWidget(m_link);
    row->addStretch(1);
    followApplicationLanguage(*this, [this] {
        m_hint->setText(localizedString(QStringLiteral("roda_dashboard_help_sheet_faq_hint")));
        m_link->setText(localizedString(QStringLiteral("roda_dashboard_help_sheet_faq_link")));
        m_link->setIcon(faqIcon());
    });
}

#include "moc_HelpSupportFAQRow.cpp"
