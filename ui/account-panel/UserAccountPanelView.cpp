#include "ui/account-panel/UserAccountPanelView.h"

#include "ui/account-panel/AboutCardView.h"
#include "ui/account-panel/AccountCardView.h"
#include "ui/account-panel/AccountDeleteConfirmationOverlay.h"
#include "ui/account-panel/AccountPanelCloseButton.h"
#include "ui/account-panel/AccountPanelPalette.h"
#include "ui/account-panel/AccountPanelSettingsTab.h"
#include "ui/account-panel/AccountPanelSidebarButton.h"
#include "ui/account-panel/OptimizationPlanExplanationSheet.h"
#include "ui/account-panel/OptimizationPlanToggleRow.h"
#include "ui/account-panel/PanelLabel.h"
#include "ui/account-panel/PanelShade.h"
#include "ui/account-panel/PanelTransition.h"

#include "account-panel/AccountPanelNavInfo.h"
#include "account/UserAuthManager.h"
#include "ui/settings/HotkeyTooltipOverlay.h"
#include "ui/widgets/OverlayPlacement.h"
#include "update/VersionUpdateController.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

using namespace accountpanelpalette;

namespace {

constexpr qreal floatingCornerRadius = 40;
constexpr int closeButtonInset = 18;
constexpr qreal explanationShadeOpacity = 0.22;
constexpr qreal micTestShadeOpacity = 0.25;

AboutCardView::ReleaseState releaseState(const VersionUpdateController &controller)
{
    return {controller.latestAvailableRelease(), controller.presentedRelease(), controller.updateState()};
}

constexpr std::chrono::milliseconds overlayFade{200};
constexpr std::chrono::milliseconds explanationEntrance{450};

// The panel lets go of the overlay at once; the overlay fades out on its own.
void discard(QPointer<QWidget> &widget, std::chrono::milliseconds fade)
{
    if (widget)
        paneltransition::fadeOutAndDelete(widget, fade);
    widget.clear();
}

} // namespace

UserAccountPanelView::UserAccountPanelView(Services services, AccountPanelNav selectedNav,
                                           std::function<void(AccountPanelNav)> onSelectedNavChanged,
                                           std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_selectedNav(selectedNav)
    , m_onSelectedNavChanged(std::move(onSelectedNavChanged))
    , m_onClose(std::move(onClose))
    , m_deletion(m_services.authManager,
                 [this] {
                     if (m_onClose)
                         m_onClose();
                 })
    , m_optimizationPlan(m_services.authManager)
    , m_updateCheck(m_services.versionUpdateController, [this] { return m_selectedNav == AccountPanelNav::about; })
{
    setObjectName(QStringLiteral("account-panel"));
    setMinimumSize(minimumPanelSize);
    m_sidebar = makeSidebar();
    m_detail = makeDetailColumn();
    if (m_onClose) {
        auto *close = new AccountPanelCloseButton(this);
        connect(close, &QAbstractButton::clicked, this, [this] { m_onClose(); });
        m_closeButton = close;
    }
    m_tooltipOverlay = new HotkeyTooltipOverlay(m_tooltip, *this);

    connect(&m_deletion, &AccountDeletionFlow::changed, this, &UserAccountPanelView::followDeletionFlow);
    connect(&m_captureSlot, &HotkeyCaptureSlotState::slotChanged, this, [this] {
        if (m_services.setShortcutCaptureActive)
            m_services.setShortcutCaptureActive(m_captureSlot.slot().has_value());
    });
    m_services.settingsTab.onMicrophoneTestChanged = [this] { followMicrophoneTest(); };

    rebuildContent();
    m_optimizationPlan.load();
    m_updateCheck.refresh(false);
    stackLayers();
}

UserAccountPanelView::~UserAccountPanelView()
{
    AccountPanelSettingsTab &settingsTab = m_services.settingsTab;
    settingsTab.onMicrophoneTestChanged = nullptr;
    if (settingsTab.isMicrophoneTestRunning())
        settingsTab.finishMicrophoneTest();
    if (m_services.setShortcutCaptureActive)
        m_services.setShortcutCaptureActive(false);
    // The cards and overlays hold on to the state below; they go first.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

QWidget *UserAccountPanelView::makeSidebar()
{
    auto *sidebar = new QWidget(this);
    auto *column = new QVBoxLayout(sidebar);
    // The buttons reach 8 points beyond their plates sideways and 6 above and below.
    column->setContentsMargins(18 - 8, 26 - 6, 18 - 8, 26 - 6);
    column->setSpacing(24 - 2 * 6);
    for (const AccountPanelNav nav : accountpanelnav::allCases()) {
        auto *button = new AccountPanelSidebarButton(nav, nav == m_selectedNav, sidebar);
        connect(button, &QAbstractButton::clicked, this, [this, nav] { setSelectedNav(nav); });
        m_sidebarButtons.append(button);
        column->addWidget(button);
    }
    column->addStretch(1);
    return sidebar;
}

QWidget *UserAccountPanelView::makeDetailColumn()
{
    auto *detail = new QWidget(this);
    auto *column = new QVBoxLayout(detail);
    column->setContentsMargins(28, 0, 28, 0);
    column->setSpacing(0);
    m_header = panelLabel(QString(), 34, QFont::Bold, primaryText, detail);
    m_header->setObjectName(QStringLiteral("account-panel-heading"));
    column->addSpacing(24);
    column->addWidget(m_header);
    column->addSpacing(28);
    return detail;
}

void UserAccountPanelView::setSelectedNav(AccountPanelNav nav)
{
    if (nav == m_selectedNav)
        return;
    m_selectedNav = nav;
    if (m_onSelectedNavChanged)
        m_onSelectedNavChanged(nav);
    // Leaving the settings tab ends a shortcut recording.
    if (nav != AccountPanelNav::settings)
        m_captureSlot.setSlot(std::nullopt);
    for (AccountPanelSidebarButton *button : std::as_const(m_sidebarButtons))
        button->setActive(button->item() == nav);
    rebuildContent();
    if (nav == AccountPanelNav::about)
        m_updateCheck.refresh(false);
}

void UserAccountPanelView::rebuildContent()
{
    m_header->setText(accountpanelnav::detail(m_selectedNav));
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    // A new scroll area per tab: every tab starts scrolled to the top.
    auto *scroll = new QScrollArea(m_detail);
    scroll->setObjectName(QStringLiteral("account-panel-content"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette colours = scroll->palette();
    colours.setColor(QPalette::Window, panelBackground);
    colours.setColor(QPalette::Base, panelBackground);
    scroll->setPalette(colours);
    scroll->viewport()->setPalette(colours);
    auto *holder = new QWidget;
    holder->setPalette(colours);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 16, 24);
    column->setSpacing(0);
    switch (m_selectedNav) {
    case AccountPanelNav::account:
        column->addWidget(makeAccountCard(holder));
        break;
    case AccountPanelNav::settings:
        column->addWidget(m_services.settingsTab.makeSettingsCard(m_captureSlot, m_tooltip, holder));
        break;
    case AccountPanelNav::about:
        column->addWidget(makeAboutCard(holder));
        break;
    }
    column->addStretch(1);
    scroll->setWidget(holder);
    static_cast<QVBoxLayout *>(m_detail->layout())->addWidget(scroll, 1);
    m_content = scroll;
    scroll->show();
}

QWidget *UserAccountPanelView::makeAccountCard(QWidget *parent)
{
    UserAuthManager &authManager = m_services.authManager;
    auto *card = new AccountCardView(m_services.pasteboard, parent);
    card->setObjectName(QStringLiteral("account-card"));
    card->setState(authManager.state());
    card->setDeletingAccount(m_deletion.isDeletingAccount());
    connect(&authManager, &UserAuthManager::stateChanged, card, &AccountCardView::setState);
    connect(&m_deletion, &AccountDeletionFlow::changed, card,
            [this, card] { card->setDeletingAccount(m_deletion.isDeletingAccount()); });
    connect(card, &AccountCardView::startBrowserLoginRequested, &authManager, &UserAuthManager::startBrowserLogin);
    connect(card, &AccountCardView::deleteAccountRequested, &m_deletion, &AccountDeletionFlow::open);
    connect(card, &AccountCardView::logoutRequested, &authManager, [&authManager] { authManager.signOut(); });
    return card;
}

QWidget *UserAccountPanelView::makeAboutCard(QWidget *parent)
{
    VersionUpdateController &controller = m_services.versionUpdateController;
    auto *card = new AboutCardView(m_services.urlOpener, m_services.documentHost, parent);
    const auto showRelease = [card, &controller] { card->setReleaseState(releaseState(controller)); };
    const auto showCheck = [this, card] {
        card->setUpdateCheck(m_updateCheck.isCheckingUpdate(), m_updateCheck.updateCheckMessage());
    };
    const auto showPlan = [this, card] {
        card->optimizationPlanRow()->setState(m_optimizationPlan.isEnabled(), m_optimizationPlan.isLoading());
    };
    showRelease();
    showCheck();
    showPlan();
    connect(&controller, &VersionUpdateController::latestAvailableReleaseChanged, card, showRelease);
    connect(&controller, &VersionUpdateController::presentedReleaseChanged, card, showRelease);
    connect(&controller, &VersionUpdateController::updateStateChanged, card, showRelease);
    connect(&m_updateCheck, &AboutUpdateCheck::changed, card, showCheck);
    connect(&m_optimizationPlan, &OptimizationPlanSwitch::changed, card, showPlan);
    connect(card, &AboutCardView::checkForUpdatesRequested, &m_updateCheck, &AboutUpdateCheck::startManualCheck);
    // The release is read again at the click: it may have been cleared meanwhile.
    connect(card, &AboutCardView::upgradeRequested, &controller, [&controller] {
        if (const std::optional<AppReleaseInfo> release = controller.latestAvailableRelease())
            controller.confirmAboutUpdate(*release);
    });
    OptimizationPlanToggleRow *row = card->optimizationPlanRow();
    connect(row, &OptimizationPlanToggleRow::toggleRequested, &m_optimizationPlan, &OptimizationPlanSwitch::toggle);
    connect(row, &OptimizationPlanToggleRow::explanationRequested, this, [this] { setShowOptimizationPlanExplanation(true); });
    return card;
}

void UserAccountPanelView::followDeletionFlow()
{
    const bool shown = m_deletion.showDeleteConfirmation();
    if (shown == bool(m_deleteOverlay))
        return;
    if (!shown) {
        discard(m_deleteOverlay, fadeDuration(overlayFade));
        return;
    }
    m_deleteOverlay = new AccountDeleteConfirmationOverlay(m_deletion, isModalPresentation(), this);
    paneltransition::fadeIn(m_deleteOverlay, fadeDuration(overlayFade));
    stackLayers();
}

void UserAccountPanelView::setShowOptimizationPlanExplanation(bool shown)
{
    if (shown == isShowingOptimizationPlanExplanation())
        return;
    if (!shown) {
        discard(m_explanationShade, fadeDuration(overlayFade));
        discard(m_explanationSheet, fadeDuration(overlayFade));
        return;
    }
    const auto hide = [this] { setShowOptimizationPlanExplanation(false); };
    // This shade keeps its rounded corners also on a panel presented without them.
    m_explanationShade = new PanelShade(explanationShadeOpacity, floatingCornerRadius, hide, this);
    auto *sheet = new OptimizationPlanExplanationSheet(this);
    connect(sheet, &OptimizationPlanExplanationSheet::dismissRequested, this, hide);
    m_explanationSheet = sheet;
    paneltransition::fadeIn(m_explanationShade, fadeDuration(explanationEntrance));
    paneltransition::fadeIn(m_explanationSheet, fadeDuration(explanationEntrance));
    layOutOverlays();
    stackLayers();
}

void UserAccountPanelView::followMicrophoneTest()
{
    AccountPanelSettingsTab &settingsTab = m_services.settingsTab;
    const bool running = settingsTab.isMicrophoneTestRunning();
    if (running == bool(m_micTestShade))
        return;
    if (!running) {
        discard(m_micTestShade, fadeDuration(overlayFade));
        discard(m_micTestCard, fadeDuration(overlayFade));
        return;
    }
    m_micTestShade = new PanelShade(
        micTestShadeOpacity, cornerRadius(), [&settingsTab] { settingsTab.finishMicrophoneTest(); }, this);
    m_micTestShade->setObjectName(QStringLiteral("account-panel-mic-test-shade"));
    m_micTestCard = settingsTab.makeMicrophoneTestCard(this);
    paneltransition::fadeIn(m_micTestShade, fadeDuration(overlayFade));
    if (m_micTestCard)
        paneltransition::fadeIn(m_micTestCard, fadeDuration(overlayFade));
    layOutOverlays();
    stackLayers();
}

std::chrono::milliseconds UserAccountPanelView::fadeDuration(std::chrono::milliseconds duration) const
{
    return m_animated ? duration : std::chrono::milliseconds(0);
}

qreal UserAccountPanelView::cornerRadius() const
{
    return isModalPresentation() ? floatingCornerRadius : 0;
}

void UserAccountPanelView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_sidebar->setGeometry(0, 0, sidebarWidth, height());
    m_detail->setGeometry(sidebarWidth, 0, width() - sidebarWidth, height());
    layOutOverlays();
}

void UserAccountPanelView::layOutOverlays()
{
    if (m_closeButton)
        m_closeButton->move(width() - closeButtonInset - m_closeButton->width() + 4, closeButtonInset - 4);
    for (QWidget *cover : {m_deleteOverlay.data(), m_explanationShade.data(), m_micTestShade.data()}) {
        if (cover)
            cover->setGeometry(rect());
    }
    for (QWidget *centred : {m_explanationSheet.data(), m_micTestCard.data()}) {
        if (centred)
            centred->setGeometry(overlayplacement::centred(*centred, rect(), {}, {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}));
    }
}

void UserAccountPanelView::stackLayers()
{
    // Back to front: the close button, the deletion dialog, the tooltip, the explanation with its
    // shade, and the microphone test in front of everything.
    for (QWidget *layer : {m_closeButton, m_deleteOverlay.data(), m_tooltipOverlay, m_explanationShade.data(),
                           m_explanationSheet.data(), m_micTestShade.data(), m_micTestCard.data()}) {
        if (layer)
            layer->raise();
    }
}

void UserAccountPanelView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const qreal radius = cornerRadius();
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, panelBackground);
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(QRectF(0, 0, sidebarWidth, height()), sidebarBackground);
    painter.fillRect(QRectF(sidebarWidth - 1, 0, 1, height()), border);
    painter.restore();
    if (isModalPresentation()) {
        painter.setPen(QPen(withOpacity(border, 0.4), 1));
        painter.drawPath(shape);
    }
}

#include "moc_UserAccountPanelView.cpp"
