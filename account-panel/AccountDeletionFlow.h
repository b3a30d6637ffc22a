#pragma once

#include "core/RodaLogger.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class UserAuthManager;

// The deletion of the signed-in account, from the account card's delete button to the end of the
// request: the confirmation dialog's state (shown, request running, the typed tail digits, the
// message under the field, the deletion notice) and what its buttons do. The typed digits never
// reach a log line. Main thread only.
class AccountDeletionFlow : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype tailNumberLength = 4;
    static constexpr int requestVersion = 1;

    // `onClose` is the panel's close action, called after a deletion; empty when the panel has none.
    AccountDeletionFlow(UserAuthManager &authManager, std::function<void()> onClose, QObject *parent = nullptr);

    bool showDeleteConfirmation() const { return m_showDeleteConfirmation; }
    bool isDeletingAccount() const { return m_isDeletingAccount; }
    const QString &tailNumberInput() const { return m_tailNumberInput; }
    const std::optional<QString> &deleteErrorMessage() const { return m_deleteErrorMessage; }
    // The service's notice once it arrived, the built-in one until then and when there is none.
    const QString &noticeText() const { return m_noticeText; }

    // Shows the dialog with an empty field and loads the notice again.
    void open();
    // Cancel or a click beside the dialog: closes it and forgets the digits and the message;
    // nothing while the request runs.
    void close();
    // What the field holds after an edit: its first four digits are kept, and any edit hides the
    // last message.
    void setTailNumberInput(const QString &text);
    // The dialog's delete button: sends the four digits, or says that four are needed.
    void deleteAccount();

Q_SIGNALS:
    void changed();
    // The digit field should take the keyboard focus.
    void focusRequested();

private:
    using Self = QPointer<AccountDeletionFlow>;
    static QCoro::Task<void> runDeletion(Self self, QCoro::Task<void> request);
    static QCoro::Task<void> loadNotice(Self self, quint64 generation, QCoro::Task<std::optional<QString>> request);
    void finishDeletion();
    void failDeletion(const QString &description);

    UserAuthManager &m_authManager;
    std::function<void()> m_onClose;
    RodaLogger m_logger{QStringLiteral("settings.account")};

    bool m_showDeleteConfirmation = false;
    bool m_isDeletingAccount = false;
    QString m_tailNumberInput;
    std::optional<QString> m_deleteErrorMessage;
    QString m_noticeText;
    quint64 m_noticeGeneration = 0; // a notice arriving for an earlier opening is dropped
};
