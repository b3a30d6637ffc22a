#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// Who holds the desktop's selections, as the display server tells: the primary selection, which
// an application takes when text is selected in it, and the clipboard. An application keeps
// holding the primary selection after the text it came from was deleted or typed over, so its
// holder and text tell what was selected last, not what is selected now. Processes are named by
// their identifier. Main thread.
class SelectionHolders
{
public:
    // The processes that take the clipboard from the moment the watch began until it is
    // destroyed.
    class ClipboardWatch
    {
    public:
        virtual ~ClipboardWatch() = default;
        // Those that took it so far, in order; 0 for one whose process cannot be told.
        virtual QList<qint32> takers() = 0;
    };

    virtual ~SelectionHolders() = default;

    // The process that holds the primary selection; absent when nobody does, or when whose it is
    // cannot be told.
    virtual std::optional<qint32> primaryHolder() = 0;
    // The primary selection's text, read from its holder as a paste would, without holding up the
    // main thread; absent when nobody holds it, it offers no text, or its holder did not answer
    // within `limit`.
    virtual QCoro::Task<std::optional<QString>> primaryText(std::chrono::milliseconds limit) = 0;
    // Starts noting who takes the clipboard. A change that the display server had not been told
    // of when this returned is noted.
    virtual std::unique_ptr<ClipboardWatch> watchClipboard() = 0;
};
