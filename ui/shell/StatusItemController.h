#pragma once

#include "core/PersonaConfig.h"
#include "core/RodaLogger.h"

#include <QObject>
#include <QPixmap>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QFont;
class QMenu;
class QSystemTrayIcon;
struct StatusMenuModel;
struct VozoZovurido;

// The application's permanent presence: an icon in the system tray showing the active persona
// (the logo for the default one), with a menu to switch persona, open the dashboard or quit.
// The menu is built anew for every settings record it is given. Where the desktop has no tray
// (neither a StatusNotifierItem host nor an XEmbed tray, as on a bare X server), there is no icon: the controller says so
// once in the log and through isAvailable(), and the caller opens the dashboard instead.
// Main thread only.
class StatusItemController : public QObject
{
    Q_OBJECT

public:
    // Asks the desktop whether it has a tray.
    explicit StatusItemController(QObject *parent = nullptr);
    StatusItemController(bool trayAvailable, QObject *parent = nullptr);
    ~StatusItemController() override;

    bool isAvailable() const { return m_trayAvailable; }

    // Creates the icon and its first menu from `settings`; once.
    void setupStatusItem(const VozoZovurido &settings);
    // Replaces the menu with one for `settings` and updates the icon; nothing before setup or
    // without a tray.
    void rebuildStatusMenu(const VozoZovurido &settings);
    // Shows the image for the active persona and the tooltip naming it (`title`).
    void updateStatusItemAppearance(const std::optional<PersonaConfig> &activePersona, const QString &title);

    // Absent before setup and without a tray.
    QSystemTrayIcon *statusItem() const { return m_statusItem.get(); }
    QMenu *statusMenu() const { return m_statusMenu.get(); }

    // The logo, as high as the larger of the font's point size + 1 and 18, its aspect kept;
    // absent when the program carries no logo.
    static std::optional<QPixmap> defaultStatusItemImage(const QFont &font);
    // The persona's symbol at 14 x 14, white as the tray shows it on a dark panel.
    static QPixmap personaStatusItemImage(const QString &symbolName);

Q_SIGNALS:
    void showDashboard();
    void quit();
    void selectPersona(const QString &personaID);

private:
    std::unique_ptr<QMenu> makeMenu(const StatusMenuModel &model);
    void selectPersonaFromStatusBar(const QAction *action);

    const bool m_trayAvailable;
    RodaLogger m_logger{QStringLiteral("app.status_item")};
    bool m_reportedUnavailable = false;
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    std::unique_ptr<QMenu> m_statusMenu;
};
