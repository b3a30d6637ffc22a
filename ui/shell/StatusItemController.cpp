#include "ui/shell/StatusItemController.h"

#include "core/Localization.h"
#include "core/VozoZovurido.h"
#include "ui/shell/StatusItemAppearance.h"
#include "ui/shell/StatusMenuModel.h"
#include "ui/widgets/SymbolImage.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include <algorithm>
#include <utility>

namespace {

constexpr QSizeF personaImageSize{14, 14};
constexpr QSizeF menuSymbolSize{16, 16};
constexpr qreal minimumLogoHeight = 18;

std::optional<QImage> logoImage()
{
    if (std::optional<QImage> white = localizedNSImage(QStringLiteral("logo_white")))
        return white;
    return LogoProvider::shared().image();
}

QIcon menuIcon(const QString &symbolName, const QMenu &menu)
{
    if (symbolName.isEmpty() || !SymbolImage::exists(symbolName))
        return {};
    const QColor color = menu.palette().color(QPalette::Active, QPalette::Text);
    return QIcon(SymbolImage::pixmap(symbolName, menuSymbolSize, color, menu.devicePixelRatioF()));
}

} // namespace

StatusItemController::StatusItemController(QObject *parent)
    : StatusItemController(QSystemTrayIcon::isSystemTrayAvailable(), parent)
{
}

StatusItemController::StatusItemController(bool trayAvailable, QObject *parent)
    : QObject(parent)
    , m_trayAvailable(trayAvailable)
{
}

StatusItemController::~StatusItemController() = default;

void StatusItemController::setupStatusItem(const VozoZovurido &settings)
{
    if (!m_trayAvailable) {
        if (!std::exchange(m_reportedUnavailable, true))
            m_logger.info(QStringLiteral("No system tray on this desktop (neither a StatusNotifierItem host nor an XEmbed tray); "
                                         "the status item is not shown"));
        return;
    }
    if (m_statusItem)
        return;
    m_statusItem = std::make_unique<QSystemTrayIcon>();
    // A tray click opens the menu, as the menu-bar item does; the context click opens it anyway.
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_statusMenu)
            m_statusMenu->popup(QCursor::pos());
    });
    rebuildStatusMenu(settings);
    m_statusItem->show();
}

void StatusItemController::rebuildStatusMenu(const VozoZovurido &settings)
{
    if (!m_statusItem)
        return;
    const StatusMenuModel model = StatusMenuModel::from(settings);
    std::unique_ptr<QMenu> menu = makeMenu(model);
    m_statusItem->setContextMenu(menu.get());
    // The old menu may be the one open right now (a persona chosen from it led here).
    if (m_statusMenu)
        m_statusMenu.release()->deleteLater();
    m_statusMenu = std::move(menu);
    updateStatusItemAppearance(model.activePersona, model.activePersonaName);
}

std::unique_ptr<QMenu> StatusItemController::makeMenu(const StatusMenuModel &model)
{
    auto menu = std::make_unique<QMenu>();
    for (const StatusMenuEntry &entry : model.entries) {
        switch (entry.kind) {
        case StatusMenuEntry::Kind::Header:
            menu->addAction(entry.title)->setEnabled(false);
            break;
        case StatusMenuEntry::Kind::Separator:
            menu->addSeparator();
            break;
        case StatusMenuEntry::Kind::Persona: {
            QAction *action = menu->addAction(menuIcon(entry.symbolName, *menu), entry.title);
            action->setData(entry.personaID);
            action->setCheckable(true);
            action->setChecked(entry.checked);
            action->setIconVisibleInMenu(!action->icon().isNull());
            connect(action, &QAction::triggered, this, [this, action] { selectPersonaFromStatusBar(action); });
            break;
        }
        case StatusMenuEntry::Kind::OpenDashboard:
            connect(menu->addAction(entry.title), &QAction::triggered, this, &StatusItemController::showDashboard);
            break;
        case StatusMenuEntry::Kind::Quit:
            connect(menu->addAction(entry.title), &QAction::triggered, this, &StatusItemController::quit);
            break;
        }
    }
    return menu;
}

void StatusItemController::selectPersonaFromStatusBar(const QAction *action)
{
    const QVariant id = action->data();
    if (id.typeId() == QMetaType::QString)
        Q_EMIT selectPersona(id.toString());
}

void StatusItemController::updateStatusItemAppearance(const std::optional<PersonaConfig> &activePersona, const QString &title)
{
    if (!m_statusItem)
        return;
    const std::optional<QPixmap> logo = defaultStatusItemImage(QApplication::font());
    const StatusItemAppearance appearance = StatusItemAppearance::make(activePersona, title, logo.has_value());
    QIcon icon;
    if (appearance.image == StatusItemAppearance::Image::Logo) {
        icon = QIcon(*logo);
        // The menu-bar artwork is meant to be tinted by the bar, where the desktop does that.
        icon.setIsMask(true);
    } else if (appearance.image == StatusItemAppearance::Image::PersonaSymbol) {
        icon = QIcon(personaStatusItemImage(appearance.symbolName));
    }
    m_statusItem->setIcon(icon);
    m_statusItem->setToolTip(appearance.toolTip);
}

std::optional<QPixmap> StatusItemController::defaultStatusItemImage(const QFont &font)
{
    const std::optional<QImage> logo = logoImage();
    if (!logo || logo->isNull())
        return std::nullopt;
    const qreal height = std::max(font.pointSizeF() + 1, minimumLogoHeight);
    const qreal width = logo->height() > 0 ? height * logo->width() / logo->height() : height;
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap = QPixmap::fromImage(
        logo->scaled(QSize(qRound(width * ratio), qRound(height * ratio)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QPixmap StatusItemController::personaStatusItemImage(const QString &symbolName)
{
    return SymbolImage::pixmap(symbolName, personaImageSize, Qt::white, qApp->devicePixelRatio());
}

#include "moc_StatusItemController.cpp"
