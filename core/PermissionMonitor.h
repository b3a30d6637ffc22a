#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

class PermissionProbe;
class SystemSettingsOpener;

struct PermissionStates
{
    bool accessibilityGranted = false;
    bool microphoneGranted = false;
    bool microphoneDenied = false; // false with microphoneGranted: the user was never asked

    friend bool operator==(const PermissionStates &, const PermissionStates &) = default;
};

enum class SystemPermission {
    accessibility,
    microphone,
};

namespace SystemPermissions {
QString requiredMessage(SystemPermission permission);
QString disabledToastMessage(SystemPermission permission);
// Opens the desktop's settings page of the permission, where the desktop has one.
void openSystemSettings(SystemPermission permission, SystemSettingsOpener &opener);
} // namespace SystemPermissions

// The observable record of the two permissions. It only reads them (never prompts): when made
// and whenever refresh() is asked for. A permission that was granted and is lost while the
// application runs is published as latestMissingEvent. Main thread only.
class PermissionMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(PermissionStates states READ states NOTIFY statesChanged)
    Q_PROPERTY(std::optional<SystemPermission> latestMissingEvent READ latestMissingEvent WRITE setLatestMissingEvent NOTIFY
                   latestMissingEventChanged)

public:
    explicit PermissionMonitor(PermissionProbe &probe, QObject *parent = nullptr);

    static PermissionStates currentStates(PermissionProbe &probe);

    PermissionStates states() const { return m_states; }
    std::optional<SystemPermission> latestMissingEvent() const { return m_latestMissingEvent; }
    // Views set it back to absent once they have shown it.
    void setLatestMissingEvent(std::optional<SystemPermission> event);

    void apply(const PermissionStates &states);
    void refresh();

Q_SIGNALS:
    void statesChanged(const PermissionStates &states);
    void latestMissingEventChanged(std::optional<SystemPermission> event);

private:
    PermissionProbe &m_probe;
    PermissionStates m_states;
    PermissionStates m_previousStates;
    std::optional<SystemPermission> m_latestMissingEvent;
};
