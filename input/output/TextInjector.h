#pragma once

#include "async/CancellationToken.h"
#include "platform/RunningApplication.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DictationContextCollector;
class KeySynthesizer;
class Pasteboard;
class WorkspaceWindows;

// Delivers a finished text into another application. First road: the text goes onto the
// clipboard, the target comes to the front and receives a synthetic Ctrl+V; the paste counts as
// delivered once the target has read the clipboard (or, where a clipboard manager took the text
// over, while the manager holds it), and the user's clipboard is put back about a second later.
// The clipboard is taken only once what the user had there has been read, so that it can come
// back: where it cannot be read in time (its owner is slow or does not answer), the clipboard is
// left alone and the text is typed. Second road, when the first fails or the target ignored the
// paste: the text is typed as key events. A terminal gets neither Ctrl+V nor the clipboard (in a
// shell Ctrl+V quotes the next key, and xterm pastes nothing on it): once it is in front, the text
// is typed, its line breaks as spaces so that they do not run the half-typed command.
//
// The clipboard is borrowed through the pasteboard's guard, which the context collector's copy
// shares: neither takes the other's content for the user's.
//
// Main thread. The platform services are owned by the composition root and outlive the injector
// and every injection it started. An injection or a pending clipboard restore may outlive the
// injector: they share its state rather than point at it.
class TextInjector
{
public:
    // How the injector pauses: `wait` suspends the calling coroutine (the main loop keeps running)
    // until the time has passed, or until the token is cancelled, and then throws
    // async::CancelledError; `block` blocks the thread (the typing road only, whose pauses are a
    // few milliseconds).
    struct Pauses
    {
        std::function<QCoro::Task<void>(std::chrono::milliseconds, async::CancellationToken)> wait;
        std::function<void(std::chrono::milliseconds)> block;
    };
    static Pauses realPauses();

    // Typed chunks hold at most this many UTF-16 units, unless a single character is longer.
    static constexpr qsizetype typingChunkLength = 32;

    // Without a context collector, terminals are told by their window class and name alone, not
    // by the role of their focused element.
    TextInjector(Pasteboard &pasteboard, WorkspaceWindows &windows, KeySynthesizer &keys, Pauses pauses = realPauses(),
                 DictationContextCollector *contextCollector = nullptr);
    // A clipboard restore still pending happens at once, so the user's clipboard is not lost, and
    // its wait ends (from the event loop, or from async::resumePostedWaitsNow() at the program's
    // end) with nothing more to do.
    ~TextInjector();
    TextInjector(const TextInjector &) = delete;
    TextInjector &operator=(const TextInjector &) = delete;

    // Starts reading what the user has on the clipboard, as a dictation begins, so that its paste
    // finds it read however long the application holding it takes to answer.
    void prepareClipboard();

    // Delivers the text into `preferredApplication`, else into the frontmost application (or, with
    // neither, types it into whatever has focus). True when the target read the pasted text, a
    // clipboard manager that took it over holds it, or the text was typed; false when it was not
    // delivered or whether it was cannot be told (another content took the clipboard before the
    // target read it). Nothing goes out while the user holds a
    // modifier: the text waits for it up to `modifierReleaseLimit`, then it is released. Never throws.
    QCoro::Task<bool> inject(QString text, std::optional<RunningApplication> preferredApplication);

    // How long the text waits for the user to let go of a modifier before it is released for them.
    static constexpr std::chrono::milliseconds modifierReleaseLimit{1000};

    // How long a pasted text waits for the target to read it.
    static constexpr std::chrono::milliseconds pasteReadLimit{1000};
    // The text cut for typing: chunks of at most `typingChunkLength` UTF-16 units, cut only between
    // characters (grapheme clusters); a character longer than that forms a chunk of its own.
    static QStringList typingChunks(const QString &text);

    struct State;

private:
    std::shared_ptr<State> m_state;
};
