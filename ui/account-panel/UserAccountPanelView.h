#pragma once

#include "account-panel/AboutUpdateCheck.h"
#include "account-panel/AccountDeletionFlow.h"
#include "account-panel/OptimizationPlanSwitch.h"
#include "dashboard/AccountPanelNav.h"
#include "ui/settings/HotkeyCaptureSlotState.h"
#include "ui/settings/HotkeyTooltipState.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>

class AccountPanelSettingsTab;
class AccountPanelSidebarButton;
class Pasteboard;
class QLabel;
class QScrollArea;
class UrlOpener;
class UserAuthManager;
class VersionUpdateController;

// The dashboard's account, settings and about panel: a sidebar with the three tabs beside the
// selected tab's heading and card, and over them the close button, the deletion dialog, the
// hotkey tooltip, the optimisation-plan explanation and the microphone test card. It owns the
// state its cards share (tab, shortcut recording, deletion, update check, optimisation plan)
// for as long as it is shown; each opening starts afresh.
class UserAccountPanelView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        UserAuthManager &authManager;
        VersionUpdateController &versionUpdateController;
        AccountPanelSettingsTab &settingsTab;
        UrlOpener &urlOpener;
        Pasteboard &pasteboard;
        QUrl documentHost; // where the legal documents are served
        // Whether a shortcut is being recorded: the dictation shortcut stays quiet meanwhile.
        std::function<void(bool)> setShortcutCaptureActive;
    };

    static constexpr QSize minimumPanelSize{780, 560};
    static constexpr int sidebarWidth = 200;

    // `onSelectedNavChanged` hears every change of tab; `onClose`, when given, presents the panel
    // as a floating card with a close button, and is called after the account was deleted.
    UserAccountPanelView(Services services, AccountPanelNav selectedNav,
                         std::function<void(AccountPanelNav)> onSelectedNavChanged, std::function<void()> onClose,
                         QWidget *parent = nullptr);
    ~UserAccountPanelView() override;

    AccountPanelNav selectedNav() const { return m_selectedNav; }
    void setSelectedNav(AccountPanelNav nav);
    bool isModalPresentation() const { return bool(m_onClose); }

    AccountDeletionFlow &deletionFlow() { return m_deletion; }
    OptimizationPlanSwitch &optimizationPlan() { return m_optimizationPlan; }
    AboutUpdateCheck &updateCheck() { return m_updateCheck; }
    HotkeyCaptureSlotState &captureSlot() { return m_captureSlot; }

    // Overlays fade in and out unless switched off (for pictures of a state).
    void setAnimated(bool animated) { m_animated = animated; }

    bool isShowingOptimizationPlanExplanation() const { return m_explanationSheet != nullptr; }
    void setShowOptimizationPlanExplanation(bool shown);

    QSize minimumSizeHint() const override { return minimumPanelSize; }
    QSize sizeHint() const override { return minimumPanelSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeSidebar();
    QWidget *makeDetailColumn();
    void rebuildContent();
    QWidget *makeAccountCard(QWidget *parent);
    QWidget *makeAboutCard(QWidget *parent);
    void followDeletionFlow();
    void followMicrophoneTest();
    void layOutOverlays();
    void stackLayers();
    qreal cornerRadius() const;
    std::chrono::milliseconds fadeDuration(std::chrono::milliseconds duration) const;

    Services m_services;
    AccountPanelNav m_selectedNav;
    std::function<void(AccountPanelNav)> m_onSelectedNavChanged;
    std::function<void()> m_onClose;
    bool m_animated = true;

    HotkeyCaptureSlotState m_captureSlot;
    HotkeyTooltipState m_tooltip;
    AccountDeletionFlow m_deletion;
    OptimizationPlanSwitch m_optimizationPlan;
    AboutUpdateCheck m_updateCheck;

    QWidget *m_sidebar = nullptr;
    QList<AccountPanelSidebarButton *> m_sidebarButtons;
    QWidget *m_detail = nullptr;
    QLabel *m_header = nullptr;
    QPointer<QScrollArea> m_content;
    QWidget *m_closeButton = nullptr;
    QPointer<QWidget> m_deleteOverlay;
    QWidget *m_tooltipOverlay = nullptr;
    QPointer<QWidget> m_explanationShade;
    QPointer<QWidget> m_explanationSheet;
    QPointer<QWidget> m_micTestShade;
    QPointer<QWidget> m_micTestCard;
};
