#include "tools/view-gallery/StatusMenuScenes.h"

#include "tools/view-gallery/SceneRegistry.h"

#include "core/PersonaConfig.h"
#include "core/VozoZovurido.h"
#include "ui/shell/StatusItemController.h"

#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

namespace {

// A dark tray bar with the item's icon at its right end and its tooltip text at the left, and the
// open menu drawn under the icon.
class StatusMenuSheet : public QWidget
{
public:
    StatusMenuSheet(const QSystemTrayIcon &item, QMenu &menu)
        : m_icon(item.icon().pixmap(QSize(24, 24)))
        , m_toolTip(item.toolTip())
    {
        menu.ensurePolished();
        menu.adjustSize();
        m_menu = menu.grab();
        setFixedSize(std::max(m_menu.width() + 2 * margin, 360), barHeight + margin + m_menu.height() + margin);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xE8, 0xEA, 0xEE));
        painter.fillRect(QRect(0, 0, width(), barHeight), QColor(0x20, 0x22, 0x26));
        const QRect iconBox(width() - margin - barHeight, 0, barHeight, barHeight);
        QRect iconRect(QPoint(), m_icon.deviceIndependentSize().toSize());
        iconRect.moveCenter(iconBox.center());
        painter.drawPixmap(iconRect, m_icon);
        painter.setPen(Qt::white);
        painter.drawText(QRect(margin, 0, iconBox.left() - 2 * margin, barHeight), Qt::AlignVCenter | Qt::AlignLeft, m_toolTip);
        painter.drawPixmap(width() - margin - m_menu.width(), barHeight + margin, m_menu);
    }

private:
    static constexpr int barHeight = 28;
    static constexpr int margin = 8;
    QPixmap m_icon;
    QString m_toolTip;
    QPixmap m_menu;
};

PersonaConfig custom(const QString &id, const QString &name, const QString &symbolName)
{
    PersonaConfig persona;
    persona.id = id;
    persona.name = name;
    persona.symbolName = symbolName;
    return persona;
}

void addStatusMenuScene(SceneRegistry &registry, const QString &state, QList<PersonaConfig> personas, QString activeID)
{
    registry.add(QStringLiteral("status-menu"), state, [personas = std::move(personas), activeID = std::move(activeID)] {
        VozoZovurido settings;
        settings.personas = personas;
        settings.activePersonaID = activeID;
        auto controller = std::make_shared<StatusItemController>(true);
        controller->setupStatusItem(settings);
        auto sheet = std::make_unique<StatusMenuSheet>(*controller->statusItem(), *controller->statusMenu());
        sheet->show();
        return GalleryShot{controller, std::move(sheet), nullptr};
    });
}

} // namespace

void addStatusMenuScenes(SceneRegistry &registry)
{
    const QList<PersonaConfig> builtins = PersonaConfig::builtinPersonas();
    QList<PersonaConfig> withBlank = builtins.mid(0, 3);
    withBlank.append(custom(QStringLiteral("1001"), QStringLiteral("Meeting notes"), QStringLiteral("  ")));

    addStatusMenuScene(registry, QStringLiteral("no-personas"), {}, builtins.first().id);
    addStatusMenuScene(registry, QStringLiteral("unknown-active-id"), builtins, QStringLiteral("gone"));
    addStatusMenuScene(registry, QStringLiteral("builtin-active"), builtins, builtins.at(1).id);
    addStatusMenuScene(registry, QStringLiteral("blank-symbol-active"), withBlank, QStringLiteral("1001"));
}
