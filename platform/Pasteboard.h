#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class ClipboardGuard;

// The desktop's general pasteboard. What another application put there is only ever read through
// `read`, which never holds up the main thread: the application that holds the content answers
// when it will, or not at all. Writes and the questions about owners and counts go to the display
// server alone. Used from the main thread only.
class Pasteboard
{
public:
    // One item of the pasteboard: its data under each type it offers (MIME types on Linux).
    using ItemData = QList<QPair<QString, QByteArray>>;
    // What the pasteboard held at one moment, item by item; empty when it held nothing.
    using Content = QList<ItemData>;

    // What a read asks for.
    enum class ReadScope {
        // The plain text ("text/plain", UTF-8) and the mark that the content is a secret.
        Text,
        // Everything needed to put the content back: every type, a picture in one format only
        // (PNG where it is offered), its plain text once.
        Everything,
    };

    Pasteboard();
    virtual ~Pasteboard();
    Pasteboard(const Pasteboard &) = delete;
    Pasteboard &operator=(const Pasteboard &) = delete;

    // The one guard through which every part of the program borrows this pasteboard, so that
    // they agree on what the user's content is.
    ClipboardGuard &guard() { return *m_guard; }

    // Reads what the pasteboard holds now, as an application that pastes it would. Absent when it
    // could not be read within `limit`: its owner answered too slowly, not at all, or with more
    // than the program keeps. The read goes on by itself until it ends; the pasteboard may go
    // meanwhile.
    virtual QCoro::Task<std::optional<Content>> read(ReadScope scope, std::chrono::milliseconds limit) = 0;

    virtual void clear() = 0;
    // Replaces the pasteboard's content with the items; false when the program could not take
    // the pasteboard or nothing was given to write.
    virtual bool writeItems(const QList<ItemData> &items) = 0;
    // Replaces the pasteboard's content with the text alone; false when it could not be written.
    virtual bool writeText(const QString &text) = 0;
    // Whether the pasteboard holds what this program wrote last: no other application has taken
    // it since.
    virtual bool holdsOwnContent() const = 0;
    // Grows at every change of the content, whether this program or another made it, so that a
    // holder of an earlier count can tell whether someone wrote since. Asked of the display server,
    // so a change made before the call counts.
    virtual int changeCount() const = 0;
    // Grows each time an application (this one included) reads the content that this program
    // wrote last, so that a holder of an earlier count can tell whether a paste has read it.
    virtual int readCount() const = 0;

private:
    std::unique_ptr<ClipboardGuard> m_guard;
};
