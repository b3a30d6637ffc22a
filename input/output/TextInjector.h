#pragma once

#include "platform/RunningApplication.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class KeySynthesizer;
class Pasteboard;
class WorkspaceWindows;

// Delivers a finished text into another application. First road: the text goes onto the
// clipboard, the target comes to the front and receives a synthetic paste chord (Ctrl+V, or
// Ctrl+Shift+V in a terminal); the user's clipboard is put back about a second later. Second road,
// when the first fails: the text is typed as key events.
//
// Main thread. The platform services are owned by the composition root and outlive the injector
// and every injection it started. An injection or a pending clipboard restore may outlive the
// injector: they share its state rather than point at it.
class TextInjector
{
public:
    // How the injector pauses: `wait` suspends the calling coroutine (the main loop keeps running),
    // `block` blocks the thread (the typing road only, whose pauses are a few milliseconds).
    struct Pauses
    {
        std::function<QCoro::Task<void>(std::chrono::milliseconds)> wait;
        std::function<void(std::chrono::milliseconds)> block;
    };
    static Pauses realPauses();

    // Typed chunks hold at most this many UTF-16 units, unless a single character is longer.
    static constexpr qsizetype typingChunkLength = 32;

    TextInjector(Pasteboard &pasteboard, WorkspaceWindows &windows, KeySynthesizer &keys, Pauses pauses = realPauses());
    // A clipboard restore still pending happens at once, so the user's clipboard is not lost.
    ~TextInjector();
    TextInjector(const TextInjector &) = delete;
    TextInjector &operator=(const TextInjector &) = delete;

    // Delivers the text into `preferredApplication`, else into the frontmost application (or, with
    // neither, types it into whatever has focus). True when either road delivered it; never
    // throws. Whether the target accepted the paste is not verified.
    QCoro::Task<bool> inject(QString text, std::optional<RunningApplication> preferredApplication);

    // The window classes of terminals that read a paste slowly: they get longer waits before the
    // paste chord and before the clipboard restore.
    static const QSet<QString> &slowPasteBundleIdentifiers();
    // The text cut for typing: chunks of at most `typingChunkLength` UTF-16 units, cut only between
    // characters (grapheme clusters); a character longer than that forms a chunk of its own.
    static QStringList typingChunks(const QString &text);

    struct State;

private:
    std::shared_ptr<State> m_state;
};
