#pragma once

#include "ui/dashboard/DashboardAnimation.h"
#include "ui/dashboard/DashboardSlots.h"

#include "core/PermissionMonitor.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DashboardDialogsContainer;
class DashboardToastOverlayStack;
class DashboardWindowCloseInterceptionController;
class DashboardWindowState;
class DetailPane;
class QGraphicsBlurEffect;
class QMessageBox;
class QShortcut;
class SidebarView;

// The dashboard window's root: the sidebar and the page beside it, and over them, each at its
// depth, the toasts, the help overlay, the result feedback sheet, the dialogs layer, the shade of
// a forced update, the settings panel, the ledger sheet and the update prompt. Escape closes the
// settings panel and help through this window's own shortcut. The page and prompts are blurred
// while a new-user prompt is up. At least 980 by 740.
class RodaDashboardView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize minimumSize{980, 740};

    struct Dependencies
    {
        DashboardWindowState &state;
        DashboardSlots slots;
        // May be null: no update prompt then.
        DashboardUpdatePromptSlot *updatePrompt = nullptr;
        // Armed while the window shows the dashboard; may be null.
        DashboardWindowCloseInterceptionController *closeInterception = nullptr;
        // The settings button of the permission warning.
        std::function<void(SystemPermission permission)> openSystemSettings;
        // The points of the sidebar's points entry, none while it is hidden.
        std::function<std::optional<QString>()> pointsText;
    };

    explicit RodaDashboardView(Dependencies dependencies, QWidget *parent = nullptr);
    ~RodaDashboardView() override;

    SidebarView *sidebar() const { return m_sidebar; }
    DetailPane *detailPane() const { return m_detailPane; }
    DashboardToastOverlayStack *toasts() const { return m_toasts; }
    DashboardDialogsContainer *dialogs() const { return m_dialogs; }
    QWidget *settingsPanel() const { return m_settingsPanel; }
    QWidget *helpSheet() const { return m_helpSheet; }
    QWidget *ledgerSheet() const { return m_ledgerSheet; }
    QWidget *resultFeedbackSheet() const { return m_feedbackSheet; }
    QWidget *updatePrompt() const { return m_updatePromptView; }
    // The alert of a failed hot-word sync or nickname change, while one is shown.
    QMessageBox *alert() const;
    qreal contentBlurRadius() const;
    bool isEscapeShortcutEnabled() const;
    // Reads the points again, after the wallets changed.
    void refreshPoints();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct OverlayLook;

    void refresh();
    // Brings the overlay in line with `shown`; returns the view that has just been made, whose
    // entrance is still to play.
    QWidget *showOverlay(QPointer<QWidget> &backdrop, QPointer<QWidget> &view, bool shown, const DashboardSlots::View &slot,
                         const OverlayLook &look, std::function<void()> onBackdropClick);
    void refreshBlur(qreal radius);
    void refreshUpdatePrompt();
    void refreshAlert();
    void layOut();
    void stack();
    void openPermissionSettings(SystemPermission permission);

    DashboardWindowState &m_state;
    const DashboardSlots m_slots;
    QPointer<DashboardUpdatePromptSlot> m_updatePromptSlot;
    QPointer<DashboardWindowCloseInterceptionController> m_closeInterception;
    const std::function<void(SystemPermission)> m_openSystemSettings;

    QWidget *m_mainRow = nullptr;
    QGraphicsBlurEffect *m_blur = nullptr;
    DashboardAnimationRunner *m_blurAnimation = nullptr;
    qreal m_blurFrom = 0;
    qreal m_blurTo = 0;
    SidebarView *m_sidebar = nullptr;
    DetailPane *m_detailPane = nullptr;
    DashboardToastOverlayStack *m_toasts = nullptr;
    DashboardDialogsContainer *m_dialogs = nullptr;
    QWidget *m_forcedUpdateShade = nullptr;
    QPointer<QWidget> m_helpBackdrop;
    QPointer<QWidget> m_helpSheet;
    QPointer<QWidget> m_feedbackBackdrop;
    QPointer<QWidget> m_feedbackSheet;
    QPointer<QWidget> m_settingsBackdrop;
    QPointer<QWidget> m_settingsPanel;
    QPointer<QWidget> m_ledgerBackdrop;
    QPointer<QWidget> m_ledgerSheet;
    QPointer<QWidget> m_updatePromptView;
    QShortcut *m_escape = nullptr;
    QPointer<QMessageBox> m_alert;
};
