#pragma once

#include "ui/dashboard/DashboardAnimation.h"

#include "dashboard/SidebarRoute.h"

#include <QAbstractButton>

#include <optional>

// One entry of the sidebar: the route's icon and title, and for the points entry its points
// right after the title. Primary entries (pages) and secondary ones (overlays) differ in size,
// weight and colour; the active entry is filled, a hovered one lightly, the fill changing
// smoothly.
class SidebarNavButton final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Style {
        primary,
        secondary,
    };
    struct Metrics
    {
        qreal rowHeight;
        qreal cornerRadius;
        qreal horizontalPadding;
        qreal iconSize;
        qreal iconTextSpacing;
        qreal fontSize;
        QFont::Weight fontWeight;
        QColor textColor;
        qreal kerning;
    };

    static Metrics metrics(Style style);

    SidebarNavButton(SidebarRoute route, Style style, QWidget *parent = nullptr);

    SidebarRoute route() const { return m_route; }
    bool isActive() const { return m_isActive; }
    void setActive(bool active);
    const std::optional<QString> &trailingText() const { return m_trailingText; }
    void setTrailingText(const std::optional<QString> &text);
    bool isHovering() const { return m_isHovering; }
    // Takes the title in the application's language again.
    void relabel();
    // The fill behind the entry as it is drawn now.
    QColor fill() const { return m_fill; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor wantedFill() const;
    void refreshFill(const DashboardAnimation &animation);

    const SidebarRoute m_route;
    const Style m_style;
    bool m_isActive = false;
    bool m_isHovering = false;
    std::optional<QString> m_trailingText;
    QColor m_fill;
    QColor m_fillFrom;
    DashboardAnimationRunner *m_fillAnimation = nullptr;
};

// Draws a route's icon: its image in its own colours when the resources have it, else its
// symbol in `tint`; the dictionary and persona icons sit a little lower and higher.
void paintSidebarIcon(QPainter &painter, const QString &assetName, const QString &fallbackSystemName, const QRectF &box,
                      const QColor &tint);
