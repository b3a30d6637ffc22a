#include "ui/feedback/HelpSupportHeader.h"

#include "ui/feedback/HelpSupportPalette.h"
#include "ui/widgets/LanguageFollower.h"
#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

HelpSupportHeader::HelpSupportHeader(std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_title(helpsupport::label(14, QFont::Medium, helpsupport::titleColor, this))
    , m_close(helpsupport::plainButton(this))
{
    setFixedHeight(56);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    auto *titleColumn = new QVBoxLayout;
    titleColumn->setSpacing(2);
    titleColumn->addWidget(m_title);
    auto *bar = new QWidget(this);
    bar->setFixedSize(56, 2);
    titleColumn->addWidget(bar);
    row->addLayout(titleColumn);
    row->addStretch(1);
    m_close->setFixedSize(20, 20);
    m_close->setIcon(SymbolImage::pixmap(QStringLiteral("xmark"), QSizeF(12, 12), helpsupport::hintColor, 2));
    m_close->setIconSize(QSize(12, 12));
    connect(m_close, &QPushButton::clicked, this, std::move(onClose));
    row->addWidget(m_close);
    followApplicationLanguage(
        *this, [this] { m_title->setText(localizedString(QStringLiteral("roda_dashboard_help_sheet_form_title"))); });
}

#include "moc_HelpSupportHeader.cpp"
