#include "ui/dashboard/RodaDashboardView.h"

#include "ui/dashboard/DashboardBackdrop.h"
#include "ui/dashboard/DashboardDialogsContainer.h"
#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/DashboardToastOverlayStack.h"
#include "ui/dashboard/DetailPane.h"
#include "ui/dashboard/PermissionToastView.h"
#include "ui/dashboard/SidebarView.h"
#include "ui/dashboard/ViewTransition.h"
#include "ui/widgets/OverlayPlacement.h"

#include "dashboard/DashboardWindowCloseInterceptionController.h"
#include "dashboard/DashboardWindowState.h"

#include "core/Localization.h"

#include <QGraphicsBlurEffect>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QShortcut>

#include <algorithm>

namespace {

constexpr qreal shadeOpacity = 0.22;
constexpr qreal promptBlurRadius = 2;
constexpr int helpSheetWidth = 560;
constexpr int sheetPadding = 40;
constexpr int settingsPadding = 24;
constexpr QSize settingsMinimum{760, 580};
constexpr QSize settingsMaximum{840, 660};

// Centres `view`, when there is one, in `area` at the size it will really have.
void centre(QWidget *view, const QRect &area, QSize minimum, QSize maximum)
{
    if (view)
        view->setGeometry(overlayplacement::centred(*view, area, minimum, maximum));
}

} // namespace

// How one overlay comes and goes: its shade fades with it unless it appears at once.
namespace {

// Below a radius of 1 the blur draws the content straight onto the window, where the content's
// own effects (shadows, transitions) then fail to paint: it is off instead, which looks the same.
bool blurs(qreal radius)
{
    return radius >= 1;
}

} // namespace

struct RodaDashboardView::OverlayLook
{
    bool shadeFades;
    ViewTransition transition;
    DashboardAnimation entrance;
    DashboardAnimation exit;
};

RodaDashboardView::RodaDashboardView(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_state(dependencies.state)
    , m_slots(std::move(dependencies.slots))
    , m_updatePromptSlot(dependencies.updatePrompt)
    , m_closeInterception(dependencies.closeInterception)
    , m_openSystemSettings(std::move(dependencies.openSystemSettings))
{
    setMinimumSize(minimumSize);
    m_mainRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_mainRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new SidebarView(m_state.navigation, std::move(dependencies.pointsText), m_mainRow);
    m_detailPane = new DetailPane(m_state, m_slots, m_mainRow);
    row->addWidget(m_sidebar);
    row->addWidget(m_detailPane, 1);
    m_blur = new QGraphicsBlurEffect(m_mainRow);
    m_blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
    m_blur->setEnabled(false);
    m_mainRow->setGraphicsEffect(m_blur);
    m_blurAnimation = new DashboardAnimationRunner(this);
    connect(m_blurAnimation, &DashboardAnimationRunner::progressed, this, [this](double progress) {
        const qreal radius = m_blurFrom + (m_blurTo - m_blurFrom) * progress;
        m_blur->setBlurRadius(radius);
        m_blur->setEnabled(blurs(radius));
    });

    m_toasts = new DashboardToastOverlayStack(
        m_state.toasts, [this](SystemPermission permission) { openPermissionSettings(permission); }, this);
    m_dialogs = new DashboardDialogsContainer(m_state, m_slots, this);
    m_forcedUpdateShade = new DashboardBackdrop(0.2, nullptr, this);
    m_forcedUpdateShade->hide();

    // Only this window's Escape, and only while there is something for it to close: otherwise
    // the key goes on to the focused control.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escape->setContext(Qt::WindowShortcut);
    connect(m_escape, &QShortcut::activated, this, [this] { m_state.navigation.handleEscape(); });

    connect(&m_state, &DashboardWindowState::changed, this, &RodaDashboardView::refresh);
    if (m_updatePromptSlot)
        connect(m_updatePromptSlot, &DashboardUpdatePromptSlot::changed, this, &RodaDashboardView::refresh);
    refresh();
}

RodaDashboardView::~RodaDashboardView()
{
    m_state.dictionary.detachCloseInterception();
}

qreal RodaDashboardView::contentBlurRadius() const
{
    return m_blur->isEnabled() ? m_blur->blurRadius() : 0;
}

bool RodaDashboardView::isEscapeShortcutEnabled() const
{
    return m_escape->isEnabled();
}

void RodaDashboardView::refreshPoints()
{
    m_sidebar->refreshPoints();
}

void RodaDashboardView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_closeInterception)
        m_state.dictionary.attachCloseInterception(*m_closeInterception);
}

void RodaDashboardView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_state.dictionary.detachCloseInterception();
}

void RodaDashboardView::refresh()
{
    const DashboardNavigation &navigation = m_state.navigation;
    refreshBlur(m_state.newUser.isAnyPromptVisible() ? promptBlurRadius : 0);
    m_escape->setEnabled(navigation.showSettings() || navigation.isPresentingHelp());

    // The help sheet grows as it fades in; the settings panel's shade comes and goes at once.
    // The result-feedback sheet comes in 0.12 s and goes in 0.1 s.
    const OverlayLook help{true, ViewTransition::scaleAndFade(0.95), DashboardAnimation::panelSpring(),
                           DashboardAnimation::panelSpring()};
    const OverlayLook feedbackSheet{true, ViewTransition::fade(), DashboardAnimation::easeOut(std::chrono::milliseconds(120)),
                                    DashboardAnimation::easeOut(std::chrono::milliseconds(100))};
    const OverlayLook sheet{true, ViewTransition::fade(), DashboardAnimation::standard(), DashboardAnimation::standard()};
    const OverlayLook panel{false, ViewTransition::fade(), DashboardAnimation::panelSpring(), DashboardAnimation::panelSpring()};
    QList<QWidget *> entering;
    entering << showOverlay(m_helpBackdrop, m_helpSheet, navigation.isPresentingHelp(), m_slots.helpSheet, help,
                            [this] { m_state.navigation.closeHelp(); });
    const bool feedback = m_state.feedback.isPresenting() && m_state.feedback.activeContext();
    entering << showOverlay(m_feedbackBackdrop, m_feedbackSheet, feedback, m_slots.resultFeedbackSheet, feedbackSheet,
                            [this] { m_state.feedback.dismissResultFeedback(); });
    entering << showOverlay(m_settingsBackdrop, m_settingsPanel, navigation.showSettings(), m_slots.settingsPanel, panel,
                            [this] { m_state.navigation.closeSettings(); });
    // The ledger is a sheet of the window: only its own close button ends it.
    entering << showOverlay(m_ledgerBackdrop, m_ledgerSheet, navigation.isShowingLedgerSheet(), m_slots.ledgerSheet, sheet,
                            nullptr);
    refreshUpdatePrompt();
    refreshAlert();
    layOut();
    stack();
    // Each makes its entrance from where it will stand.
    const QList<const OverlayLook *> looks = {&help, &feedbackSheet, &panel, &sheet};
    for (int index = 0; index < entering.size(); ++index) {
        if (entering.at(index))
            looks.at(index)->transition.present(*entering.at(index), looks.at(index)->entrance);
    }
}

QWidget *RodaDashboardView::showOverlay(QPointer<QWidget> &backdrop, QPointer<QWidget> &view, bool shown,
                                        const DashboardSlots::View &slot, const OverlayLook &look,
                                        std::function<void()> onBackdropClick)
{
    if (!shown) {
        // They go later: the click that closed them may still be running in them.
        if (look.shadeFades)
            ViewTransition::fade().dismiss(backdrop, look.exit);
        else if (backdrop) {
            backdrop->hide();
            backdrop->deleteLater();
        }
        look.transition.dismiss(view, look.exit);
        backdrop.clear();
        view.clear();
        return nullptr;
    }
    if (backdrop)
        return nullptr;
    backdrop = new DashboardBackdrop(shadeOpacity, std::move(onBackdropClick), this);
    backdrop->show();
    if (look.shadeFades)
        ViewTransition::fade().present(*backdrop, look.entrance);
    if (slot) {
        view = slot(m_state, this);
        if (view)
            view->show();
    }
    return view;
}

void RodaDashboardView::refreshBlur(qreal radius)
{
    if (radius == m_blurTo)
        return;
    m_blurFrom = m_blur->isEnabled() ? m_blur->blurRadius() : 0;
    m_blurTo = radius;
    m_blurAnimation->stop();
    if (!isVisible()) {
        m_blur->setBlurRadius(radius);
        m_blur->setEnabled(blurs(radius));
        return;
    }
    m_blurAnimation->run(DashboardAnimation::standard());
}

void RodaDashboardView::refreshUpdatePrompt()
{
    const bool presented = m_updatePromptSlot && m_updatePromptSlot->isPresented();
    m_forcedUpdateShade->setVisible(presented && m_updatePromptSlot->isForced());
    if (!presented) {
        if (m_updatePromptView) {
            m_updatePromptView->hide();
            m_updatePromptView->deleteLater();
        }
        m_updatePromptView.clear();
        return;
    }
    if (!m_updatePromptView) {
        m_updatePromptView = m_updatePromptSlot->makePrompt(this);
        if (m_updatePromptView)
            m_updatePromptView->show();
    }
}

QMessageBox *RodaDashboardView::alert() const
{
    return m_alert;
}

void RodaDashboardView::refreshAlert()
{
    if (m_alert)
        return;
    // The hot-word error first; the nickname error waits for its turn.
    const bool hotword = m_state.dictionary.hotwordError().has_value();
    const std::optional<QString> message = hotword ? m_state.dictionary.hotwordError() : m_state.newUser.nicknameSubmitError();
    if (!message)
        return;
    const QString title = localizedString(hotword ? QStringLiteral("roda_dashboard_hotword_sync_failed")
                                                  : QStringLiteral("roda_dashboard_new_user_nickname_error_title"));
    m_alert = new QMessageBox(QMessageBox::NoIcon, title, *message, QMessageBox::NoButton, this);
    m_alert->addButton(localizedString(QStringLiteral("roda_dashboard_common_got_it")), QMessageBox::RejectRole);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->setWindowModality(Qt::WindowModal);
    connect(m_alert, &QDialog::finished, this, [this, hotword] {
        if (hotword)
            m_state.dictionary.clearHotwordError();
        else
            m_state.newUser.clearNicknameSubmitError();
    });
    m_alert->open();
}

void RodaDashboardView::layOut()
{
    const QRect area = rect();
    m_mainRow->setGeometry(area);
    m_toasts->setGeometry(area);
    m_dialogs->setGeometry(area);
    m_forcedUpdateShade->setGeometry(area);
    for (QWidget *backdrop :
         {m_helpBackdrop.data(), m_feedbackBackdrop.data(), m_settingsBackdrop.data(), m_ledgerBackdrop.data()}) {
        if (backdrop)
            backdrop->setGeometry(area);
    }
    const QRect sheetArea = area.marginsRemoved(QMargins(sheetPadding, sheetPadding, sheetPadding, sheetPadding));
    centre(m_helpSheet, sheetArea, QSize(helpSheetWidth, 0), QSize(helpSheetWidth, QWIDGETSIZE_MAX));
    centre(m_feedbackSheet, sheetArea, QSize(0, 0), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    centre(m_ledgerSheet, sheetArea, QSize(0, 0), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    centre(m_settingsPanel, area.marginsRemoved(QMargins(settingsPadding, settingsPadding, settingsPadding, settingsPadding)),
           settingsMinimum, settingsMaximum);
    if (m_updatePromptView) {
        const QSize size = m_updatePromptView->sizeHint();
        const bool leading = m_updatePromptSlot->placement() == DashboardUpdatePromptSlot::Placement::bottomLeading;
        const int x = leading ? 24 : width() - 24 - size.width();
        m_updatePromptView->setGeometry(x, height() - 24 - size.height(), size.width(), size.height());
    }
}

void RodaDashboardView::stack()
{
    // Back to front by depth; equal depths in the order listed.
    const qreal dialogsDepth = m_state.dictionary.isPresentingUnsavedChangesDialog() ? 30 : 12;
    const QList<std::pair<qreal, QWidget *>> layers = {
        {0, m_mainRow},           {0, m_feedbackBackdrop}, {3, m_feedbackSheet},      {5, m_toasts},
        {10, m_helpBackdrop},     {10, m_helpSheet},       {dialogsDepth, m_dialogs}, {17, m_forcedUpdateShade},
        {18, m_settingsBackdrop}, {18, m_settingsPanel},   {19, m_ledgerBackdrop},    {19, m_ledgerSheet},
        {20, m_updatePromptView},
    };
    QList<std::pair<qreal, QWidget *>> ordered = layers;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[depth, widget] : std::as_const(ordered)) {
        if (widget)
            widget->raise();
    }
    // The permission warning lives beside the toast layer, just in front of it.
    QWidget *warning = m_toasts->permissionToast();
    if (!warning)
        return;
    for (const auto &[depth, widget] : std::as_const(ordered)) {
        if (widget && depth > 5) {
            warning->stackUnder(widget);
            return;
        }
    }
}

void RodaDashboardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void RodaDashboardView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), dashboardpalette::dashboardWindowBackground());
}

void RodaDashboardView::openPermissionSettings(SystemPermission permission)
{
    m_state.toasts.suppressPermission(permission);
    if (m_openSystemSettings)
        m_openSystemSettings(permission);
}

#include "moc_RodaDashboardView.cpp"
