#include "ui/dashboard/DashboardToastOverlayStack.h"

#include "ui/dashboard/GlobalToastView.h"
#include "ui/dashboard/PermissionToastView.h"
#include "ui/dashboard/ViewTransition.h"

#include "dashboard/DashboardToasts.h"

namespace {

// Toasts rise from the window's bottom edge as they fade in, and sink back as they go.
const ViewTransition toastTransition = ViewTransition::moveFromBottomAndFade();

// Replaces `view` with a card for `presentation`, or takes it away; keeps a card whose showing is
// the same. A card that replaces another takes its place at once. Returns the card that has yet
// to make its entrance, if any.
GlobalToastView *showCard(QPointer<GlobalToastView> &view, const std::optional<GlobalToastPresentation> &presentation,
                          QWidget *parent)
{
    if (view && presentation && view->presentation().id == presentation->id)
        return nullptr;
    const bool replacing = view && presentation;
    if (replacing)
        delete view;
    else
        toastTransition.dismiss(view, DashboardAnimation::toastSpring());
    view.clear();
    if (!presentation)
        return nullptr;
    view = new GlobalToastView(*presentation, parent);
    view->show();
    return replacing ? nullptr : view.data();
}

std::optional<GlobalToastPresentation> plain(const std::optional<QString> &message, GlobalToastPresentation::Style style,
                                             GlobalToastView *current)
{
    if (!message)
        return std::nullopt;
    if (current && current->presentation().message == *message)
        return current->presentation();
    return GlobalToastPresentation::plain(*message, style);
}

} // namespace

DashboardToastOverlayStack::DashboardToastOverlayStack(DashboardToasts &toasts, OpenPermissionSettings openPermissionSettings,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_toasts(toasts)
    , m_openPermissionSettings(std::move(openPermissionSettings))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_toasts, &DashboardToasts::changed, this, &DashboardToastOverlayStack::refresh);
    refresh();
}

DashboardToastOverlayStack::~DashboardToastOverlayStack()
{
    delete m_permission;
}

void DashboardToastOverlayStack::refresh()
{
    QList<QWidget *> entering = {
        showCard(m_home, plain(m_toasts.homeToastMessage(), GlobalToastPresentation::Style::success, m_home), this),
        showCard(m_retry, plain(m_toasts.retryToastMessage(), GlobalToastPresentation::Style::error, m_retry), this),
        showCard(m_dictionary, m_toasts.dictionaryToastPresentation(), this),
    };
    const std::optional<SystemPermission> permission = m_toasts.activePermissionToast();
    if (m_permission && (!permission || m_permission->permission() != *permission)) {
        // Its own button may have brought this change: the card goes later.
        // Sent away by its own button it eases out quickly; otherwise it sinks like the toasts.
        toastTransition.dismiss(m_permission,
                                m_isLeavingForSettings ? DashboardAnimation::easeInOut(std::chrono::milliseconds(200))
                                                       : DashboardAnimation::toastSpring());
        m_permission.clear();
    }
    if (permission && !m_permission && parentWidget()) {
        const SystemPermission shown = *permission;
        m_permission = new PermissionToastView(
            shown,
            [this, shown] {
                m_isLeavingForSettings = true;
                m_openPermissionSettings(shown);
                m_isLeavingForSettings = false;
            },
            parentWidget());
        m_permission->show();
        entering.append(m_permission);
    }
    layOut();
    // They rise from where they will stand.
    for (QWidget *card : std::as_const(entering)) {
        if (card)
            toastTransition.present(*card, DashboardAnimation::toastSpring());
    }
}

void DashboardToastOverlayStack::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void DashboardToastOverlayStack::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    layOut();
}

void DashboardToastOverlayStack::layOut()
{
    const auto corner = [this](QWidget *card, double bottom, double trailing) {
        if (!card)
            return;
        card->move(width() - card->width() - int(trailing), height() - card->height() - int(bottom));
        card->raise();
    };
    corner(m_home, 24, 24);
    corner(m_retry, 24, 24);
    if (m_dictionary)
        corner(m_dictionary, m_dictionary->presentation().bottomPadding, m_dictionary->presentation().trailingPadding);
    if (m_permission) {
        const int cardWidth = std::min(PermissionToastView::maximumWidth, std::max(0, width() - 64));
        const QSize card(cardWidth, m_permission->heightForWidth(cardWidth));
        m_permission->setGeometry(x() + (width() - card.width()) / 2, y() + height() - 24 - card.height(), card.width(),
                                  card.height());
        m_permission->raise();
    }
}

#include "moc_DashboardToastOverlayStack.cpp"
