#include "ui/account-panel/AccountCardView.h"

#include "ui/account-panel/AccountCopyButton.h"
#include "ui/account-panel/AccountPanelPalette.h"
#include "ui/account-panel/AccountPanelPillButton.h"
#include "ui/account-panel/AccountRowView.h"
#include "ui/account-panel/PanelLabel.h"

#include "core/Localization.h"
#include "ui/referral/ActivityIndicator.h"
#include "ui/widgets/ViewStyle.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLabel>

using namespace accountpanelpalette;

namespace {

QString cardText(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

QFont monospacedValueFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(14);
    return font;
}

QString trimmedOrEmpty(const std::optional<QString> &value)
{
    return value ? value->trimmed() : QString();
}

} // namespace

AccountCardView::AccountCardView(Pasteboard &pasteboard, QWidget *parent)
    : QWidget(parent)
    , m_pasteboard(pasteboard)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(20);
    m_layout->addStretch(1);
    rebuild();
}

void AccountCardView::setState(const UserAuthState &state)
{
    m_state = state;
    rebuild();
}

void AccountCardView::setDeletingAccount(bool deleting)
{
    if (m_isDeletingAccount == deleting)
        return;
    m_isDeletingAccount = deleting;
    rebuild();
}

QString AccountCardView::displayName(const UserAuthSession &session)
{
    const QString name = trimmedOrEmpty(session.userName);
    return name.isEmpty() ? trimmedOrEmpty(session.phoneNumber) : name;
}

void AccountCardView::rebuild()
{
    if (m_face) {
        m_face->hide();
        m_face->deleteLater();
    }
    switch (m_state.kind) {
    case UserAuthState::Kind::Loading:
        m_face = loadingFace();
        break;
    case UserAuthState::Kind::Authorizing:
        m_face = authorizingFace();
        break;
    case UserAuthState::Kind::Unauthenticated:
        m_face = signedOutFace(m_state.message);
        break;
    case UserAuthState::Kind::Authenticated:
        m_face = signedInFace(m_state.session.value_or(UserAuthSession{}));
        break;
    }
    m_layout->insertWidget(0, m_face);
    m_face->show();
}

QWidget *AccountCardView::loadingFace()
{
    auto *face = new QWidget(this);
    auto *row = new QHBoxLayout(face);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new ActivityIndicator(20, secondaryText, face));
    row->addWidget(panelLabel(cardText("account_panel_loading_status"), 15, QFont::Normal, secondaryText, face));
    row->addStretch(1);
    return face;
}

QWidget *AccountCardView::authorizingFace()
{
    auto *face = new QWidget(this);
    auto *column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(panelLabel(cardText("account_panel_authorizing_message"), 15, QFont::Normal, secondaryText, face, true));
    auto *reopen = new AccountPanelPillButton(cardText("account_panel_reopen_login_button"), primaryText, lightButton,
                                              withOpacity(border, 0.6), face);
    reopen->setObjectName(QStringLiteral("account-reopen-login"));
    connect(reopen, &QAbstractButton::clicked, this, &AccountCardView::startBrowserLoginRequested);
    column->addWidget(reopen);
    return face;
}

QWidget *AccountCardView::signedOutFace(const std::optional<QString> &message)
{
    auto *face = new QWidget(this);
    auto *column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(panelLabel(cardText("account_panel_signed_out_title"), 20, QFont::DemiBold, primaryText, face));
    const QString subtitle = message && !message->isEmpty() ? *message : cardText("account_panel_signed_out_subtitle");
    QLabel *subtitleLabel = panelLabel(subtitle, 14, QFont::Normal, secondaryText, face, true);
    subtitleLabel->setObjectName(QStringLiteral("account-signed-out-subtitle"));
    column->addWidget(subtitleLabel);
    auto *signIn = new AccountPanelPillButton(cardText("account_panel_browser_login_button"), white, darkButton, std::nullopt,
                                              face);
    signIn->setObjectName(QStringLiteral("account-sign-in"));
    connect(signIn, &QAbstractButton::clicked, this, &AccountCardView::startBrowserLoginRequested);
    column->addWidget(signIn);
    return face;
}

QWidget *AccountCardView::signedInFace(const UserAuthSession &session)
{
    auto *face = new QWidget(this);
    auto *column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    const QFont plain = viewstyle::systemFont(14);
    const QFont mono = monospacedValueFont();
    column->addWidget(new AccountRowView(cardText("account_panel_user_name"), displayName(session), plain, secondaryText,
                                         std::nullopt, nullptr, face));
    column->addWidget(new AccountRowView(cardText("account_panel_user_id"), session.userID, mono, secondaryText, std::nullopt,
                                         new AccountCopyButton(session.userID, m_pasteboard), face));
    const QString deviceID = session.deviceID.value_or(QString());
    column->addWidget(new AccountRowView(
        cardText("account_panel_device_id"), deviceID.isEmpty() ? cardText("account_panel_device_unlinked") : deviceID, mono,
        secondaryText, std::nullopt, deviceID.isEmpty() ? nullptr : new AccountCopyButton(deviceID, m_pasteboard), face));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto *remove = new AccountPanelPillButton(
        cardText(m_isDeletingAccount ? "account_panel_delete_in_progress" : "account_panel_delete_account"), destructive, white,
        withOpacity(destructive, 0.4), face);
    remove->setObjectName(QStringLiteral("account-delete"));
    remove->setEnabled(!m_isDeletingAccount);
    connect(remove, &QAbstractButton::clicked, this, &AccountCardView::deleteAccountRequested);
    auto *logout = new AccountPanelPillButton(cardText("account_panel_logout_button"), white, destructive, std::nullopt, face);
    logout->setObjectName(QStringLiteral("account-logout"));
    connect(logout, &QAbstractButton::clicked, this, &AccountCardView::logoutRequested);
    buttons->addWidget(remove);
    buttons->addWidget(logout);
    column->addLayout(buttons);
    return face;
}

#include "moc_AccountCardView.cpp"
