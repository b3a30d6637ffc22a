#pragma once

#include <QColor>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

// A styled toast of the dashboard: its text, style and, where a field is absent, the style's
// own icon, accent, tint and border. Every presentation built is a new showing with a new id.
struct GlobalToastPresentation
{
    enum class Style {
        success,
        error,
    };
    struct SystemIcon
    {
        QString name;
        friend bool operator==(const SystemIcon &, const SystemIcon &) = default;
    };
    struct AssetIcon
    {
        QString name;
        friend bool operator==(const AssetIcon &, const AssetIcon &) = default;
    };
    using Icon = std::variant<SystemIcon, AssetIcon>;

    QUuid id = QUuid::createUuid();
    QString message; // localised
    Style style = Style::success;
    std::optional<Icon> icon;
    std::optional<QColor> accentColor;
    QColor surfaceColor = Qt::white;
    // A flat tint over the surface; the style's vertical gradient when absent.
    std::optional<QColor> overlayColor;
    std::optional<QColor> borderColor;
    double bottomPadding = 24;
    double trailingPadding = 24;

    friend bool operator==(const GlobalToastPresentation &, const GlobalToastPresentation &) = default;

    // The plain toasts of the home page: white, the style's own icon, tint and border.
    static GlobalToastPresentation plain(const QString &message, Style style);
    static GlobalToastPresentation dictionaryError(const QString &message);
    static GlobalToastPresentation dictionarySuccess(const QString &message);
};
