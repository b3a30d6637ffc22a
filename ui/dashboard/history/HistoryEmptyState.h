#pragma once

#include <QString>
#include <QWidget>

#include <optional>

// What the history shows while it has no record: a title and a line telling the user which
// shortcut starts a dictation, the shortcut drawn as a small key chip inside the line.
class HistoryEmptyState final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 320;

    struct Segments
    {
        QString prefix;
        QString hotkey;
        QString suffix;

        friend bool operator==(const Segments &, const Segments &) = default;
    };

    // The body around its first occurrence of the (trimmed) hotkey; none when the hotkey is blank
    // or the body does not contain it.
    static std::optional<Segments> emptyStateHotkeySegments(const QString &body, const QString &hotkey);

    explicit HistoryEmptyState(const QString &homeHotkeyDisplay, QWidget *parent = nullptr);
};
