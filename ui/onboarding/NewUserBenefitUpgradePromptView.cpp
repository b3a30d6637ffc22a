#include "ui/onboarding/NewUserBenefitUpgradePromptView.h"

#include "core/Localization.h"
#include "onboarding/NewUserNoticeDays.h"
#include "platform/UrlOpener.h"
#include "ui/onboarding/NewUserCard.h"
#include "ui/onboarding/OnboardingText.h"
#include "ui/widgets/ViewStyle.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QUrl>

NewUserBenefitUpgradePromptView::NewUserBenefitUpgradePromptView(const QString &remainingDaysText, bool isCodingPlanMember,
                                                                 UrlOpener &urlOpener, const QUrl &productSite,
                                                                 std::function<void()> onConfirm, QWidget *parent)
    : QWidget(parent)
{
    QVBoxLayout *column = makeNewUserCardColumn(*this, 420);
    QLabel *title = makeOnboardingLabel(localizedString(QStringLiteral("new_user_benefit_upgrade_title")), 20, QFont::DemiBold,
                                        QColor(31, 31, 31));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto *message = new QLabel(messageHtml(remainingDaysText, isCodingPlanMember, productSite));
    message->setObjectName(QStringLiteral("message"));
    message->setTextFormat(Qt::RichText);
    message->setWordWrap(true);
    message->setFont(viewstyle::systemFont(16));
    connect(message, &QLabel::linkActivated, this, [&urlOpener](const QString &link) { urlOpener.open(QUrl(link)); });
    column->addWidget(message);
    QAbstractButton *confirm = makeNewUserButton(localizedString(QStringLiteral("new_user_benefit_upgrade_confirm")),
                                                 QColor(41, 41, 41), QColor(250, 250, 250), 48, 14);
    connect(confirm, &QAbstractButton::clicked, this, [onConfirm = std::move(onConfirm)] { onConfirm(); });
    column->addWidget(confirm);
}

QString NewUserBenefitUpgradePromptView::messageHtml(const QString &remainingDaysText, bool isCodingPlanMember,
                                                     const QUrl &productSite)
{
    const std::optional<QString> days = newUserNoticeDays(remainingDaysText);
    const QString prefix = days
        ? localizedFormat(QStringLiteral("new_user_benefit_upgrade_message_prefix_with_days_format"), {*days})
        : localizedString(QStringLiteral("new_user_benefit_upgrade_message_prefix_without_days"));
    QString html = QStringLiteral("<div style=\"line-height: 26px; color:#7A7A7A\">") + prefix.toHtmlEscaped();
    html += QStringLiteral("<a href=\"%1\" style=\"color:#FC5D1E; text-decoration:none\">%2</a>")
                .arg(productSite.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                     localizedString(QStringLiteral("new_user_benefit_upgrade_message_highlight")).toHtmlEscaped());
    html += localizedString(QStringLiteral("new_user_benefit_upgrade_message_suffix")).toHtmlEscaped();
    if (isCodingPlanMember)
        html += localizedString(QStringLiteral("new_user_benefit_upgrade_message_extra")).toHtmlEscaped();
    return html + QStringLiteral("</div>");
}

#include "moc_NewUserBenefitUpgradePromptView.cpp"
