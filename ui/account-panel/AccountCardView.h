#pragma once

#include "account/UserAuthState.h"

#include <QWidget>

class Pasteboard;
class QVBoxLayout;

// The account tab's card, one face per sign-in state: a spinner while the state loads, a waiting
// line with a button to reopen the sign-in while one is authorised, a signed-out message with a
// sign-in button, or the signed-in user's name, user id and device id with the delete and
// sign-out buttons. It shows what it is given and asks for actions through its signals.
class AccountCardView final : public QWidget
{
    Q_OBJECT

public:
    explicit AccountCardView(Pasteboard &pasteboard, QWidget *parent = nullptr);

    void setState(const UserAuthState &state);
    // While a deletion runs the delete button says so and takes no clicks.
    void setDeletingAccount(bool deleting);

    // The name the signed-in face shows: the trimmed user name, else the trimmed phone number.
    static QString displayName(const UserAuthSession &session);

Q_SIGNALS:
    void startBrowserLoginRequested();
    void deleteAccountRequested();
    void logoutRequested();

private:
    void rebuild();
    QWidget *loadingFace();
    QWidget *authorizingFace();
    QWidget *signedOutFace(const std::optional<QString> &message);
    QWidget *signedInFace(const UserAuthSession &session);

    Pasteboard &m_pasteboard;
    QVBoxLayout *m_layout;
    QWidget *m_face = nullptr;
    UserAuthState m_state = UserAuthState::loading();
    bool m_isDeletingAccount = false;
};
