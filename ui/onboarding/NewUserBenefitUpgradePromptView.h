#pragma once

#include <QWidget>

#include <functional>

class QUrl;
class UrlOpener;

// The benefit-upgrade notice, 420 wide: title, one message (with the remaining days when they are
// a number, a highlighted link to the product's web site, and a sentence for coding-plan
// members) and the confirm button.
class NewUserBenefitUpgradePromptView final : public QWidget
{
    Q_OBJECT

public:
    // The highlighted link opens `productSite`.
    NewUserBenefitUpgradePromptView(const QString &remainingDaysText, bool isCodingPlanMember, UrlOpener &urlOpener,
                                    const QUrl &productSite, std::function<void()> onConfirm, QWidget *parent = nullptr);

    // The message as rich text.
    static QString messageHtml(const QString &remainingDaysText, bool isCodingPlanMember, const QUrl &productSite);
};
