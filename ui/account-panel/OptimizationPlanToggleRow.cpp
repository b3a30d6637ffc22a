#include "ui/account-panel/OptimizationPlanToggleRow.h"

#include "ui/account-panel/PanelLabel.h"

#include "core/Localization.h"
#include "ui/referral/ActivityIndicator.h"
#include "ui/settings/SettingsSwitch.h"
#include "ui/widgets/SymbolImage.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const QColor planTitleColor(24, 24, 27);
const QColor planQuestionMarkColor(110, 110, 115);

QPushButton *planExplanationButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("optimization-plan-explain"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QLabel *title = panelLabel(localizedString(QStringLiteral("account_panel_optimization_plan_title")), 15, QFont::DemiBold,
                               planTitleColor, button);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *mark = new QLabel(button);
    mark->setPixmap(SymbolImage::pixmap(QStringLiteral("questionmark.circle"), QSizeF(14, 14), planQuestionMarkColor,
                                        button->devicePixelRatioF()));
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(title);
    row->addWidget(mark);
    button->setFixedSize(row->sizeHint());
    return button;
}

} // namespace

OptimizationPlanToggleRow::OptimizationPlanToggleRow(QWidget *parent)
    : QWidget(parent)
    , m_switch(new SettingsSwitch(this))
    , m_spinnerBox(new QWidget(this))
{
    setObjectName(QStringLiteral("optimization-plan-row"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(8);
    QPushButton *explain = planExplanationButton(this);
    connect(explain, &QPushButton::clicked, this, &OptimizationPlanToggleRow::explanationRequested);
    row->addWidget(explain);
    row->addStretch(1);
    row->addSpacing(8);
    m_switch->setObjectName(QStringLiteral("optimization-plan-switch"));
    row->addWidget(m_switch);
    m_spinnerBox->setFixedSize(SettingsSwitch::trackSize);
    auto *spinner = new ActivityIndicator(14, planQuestionMarkColor, m_spinnerBox);
    spinner->move((m_spinnerBox->width() - spinner->width()) / 2, (m_spinnerBox->height() - spinner->height()) / 2);
    row->addWidget(m_spinnerBox);
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool checked) {
        Q_EMIT toggleRequested(checked);
        // The switch shows what the owner decided, not what the click made of it.
        m_switch->setChecked(m_enabled.value_or(false));
    });
    setState(std::nullopt, false);
}

void OptimizationPlanToggleRow::setState(std::optional<bool> enabled, bool isLoading)
{
    m_enabled = enabled;
    const bool showsSwitch = enabled.has_value() && !isLoading;
    m_switch->setVisible(showsSwitch);
    m_spinnerBox->setVisible(!showsSwitch);
    if (enabled)
        m_switch->setChecked(*enabled);
}

#include "moc_OptimizationPlanToggleRow.cpp"
