#pragma once

#include <QWidget>

#include <functional>

class UrlOpener;

// The benefit-upgrade notice, 420 wide: title, one message (with the remaining days when they are
// a number, a highlighted link to the product's web site, and a sentence for coding-plan
// members) and the confirm button.
class NewUserBenefitUpgradePromptView final : public QWidget
{
    Q_OBJECT

public:
    NewUserBenefitUpgradePromptView(const QString &remainingDaysText, bool isCodingPlanMember, UrlOpener &urlOpener,
                                    std::function<void()> onConfirm, QWidget *parent = nullptr);

    // The message as rich text.
    static QString messageHtml(const QString &remainingDaysText, bool isCodingPlanMember);
    static inline const char *productSite = "https://vendral.example/";
};
