#pragma once

#include "core/RodaLogger.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <optional>

class UserAuthManager;

// The about tab's optimisation-plan switch, a per-user setting kept by the service. It has no
// position until the service's value arrives; a change of the user's shows at once, is saved,
// and goes back when the service refuses it or the save fails. A value that arrives after a
// change of the user's that stands is dropped, never shown over it. Main thread only.
class OptimizationPlanSwitch : public QObject
{
    Q_OBJECT

public:
    explicit OptimizationPlanSwitch(UserAuthManager &authManager, QObject *parent = nullptr);

    // None until known.
    std::optional<bool> isEnabled() const { return m_isEnabled; }
    // A change is being saved; further changes are ignored meanwhile.
    bool isLoading() const { return m_isLoading; }

    // Reads the service's value. While nobody is signed in, or when it cannot be read, a switch
    // that has no position yet takes the default, on.
    void load();
    // The user flips the switch to `enabled`.
    void toggle(bool enabled);

Q_SIGNALS:
    void changed();

private:
    using Self = QPointer<OptimizationPlanSwitch>;
    static QCoro::Task<void> applyLoad(Self self, QCoro::Task<bool> request);
    static QCoro::Task<void> applySave(Self self, QCoro::Task<bool> request, std::optional<bool> previous, bool previousStanding);

    UserAuthManager &m_authManager;
    RodaLogger m_logger{QStringLiteral("settings.account")};
    std::optional<bool> m_isEnabled;
    bool m_isLoading = false;
    bool m_userChangeStands = false; // a change of the user's was saved or is being saved
};
