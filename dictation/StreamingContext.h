#pragma once

#include "async/TaskHandle.h"
#include "input/context/DictationTextCursorContext.h"
#include "platform/RunningApplication.h"
#include "speech/ASRStreamingContextPayload.h"

#include <QString>

#include <memory>
#include <optional>

class ASRStreamingPreviewHandle;
class DictationStreamingContextAccumulator;
class RodaCoordinator;

// The application context sent along the streaming session: what is known at once (application,
// system, the selection peeked at the opening), then the window title, the clipboard, the window's
// visible text and the text around the cursor as each is read; every completed read sends the
// whole accumulated context again (the session sends only what is new). Nothing is read in privacy
// mode; the collector never reads secure fields.
class StreamingContext
{
public:
    explicit StreamingContext(RodaCoordinator &coordinator);

    static constexpr qsizetype maxAppNameLength = 128;
    static constexpr qsizetype maxBundleIDLength = 256;
    static constexpr qsizetype maxWindowTitleLength = 256;
    static constexpr qsizetype maxSelectedTextLength = 4000;
    static constexpr qsizetype maxCursorTextLength = 2000;
    static constexpr qsizetype maxClipboardTextLength = 2000;
    static constexpr qsizetype maxScreenTextLength = 6000;

    // Application name and bundle identifier (when there is an application) and system facts.
    ASRStreamingContextPayload makeInitialStreamingContext(const std::optional<RunningApplication> &application) const;
    ASRStreamingContextSystemInfo makeStreamingContextSystemInfo() const;
    // The selection (the override, else the context's), the text before and after the cursor.
    static ASRStreamingContextPayload makeCursorContextDelta(const std::optional<DictationTextCursorContext> &context,
                                                             const std::optional<QString> &selectedTextOverride);

    // Sends the first context of a just-opened session at once and starts the four reads, which
    // never hold up the caller.
    void sendStreamingContext(const std::shared_ptr<ASRStreamingPreviewHandle> &handle,
                              const std::optional<RunningApplication> &application, const std::optional<QString> &selectedText);

private:
    using Accumulator = std::shared_ptr<DictationStreamingContextAccumulator>;
    using Read = std::function<ASRStreamingContextPayload(RodaCoordinator &)>;

    void startStreamingContextTasks(const std::optional<RunningApplication> &application, const Accumulator &accumulator,
                                    const std::optional<QString> &selectedText,
                                    const std::weak_ptr<ASRStreamingPreviewHandle> &handle);
    // Runs `read` from the event loop, merges its update and hands the whole context on.
    void queueRead(Read read, Accumulator accumulator, std::weak_ptr<ASRStreamingPreviewHandle> handle);

    RodaCoordinator &m_coordinator;
    async::TaskHandle<> m_clipboardTask;
    async::TaskHandle<> m_cursorTask;
};
