#pragma once

#include "core/RodaLogger.h"
#include "input/context/AccessibilityReader.h"
#include "input/context/ApplicationInfoReader.h"
#include "input/context/BudgetedAccessibility.h"
#include "input/context/CopiedSelection.h"
#include "input/context/DictationTextCursorContext.h"
#include "input/context/WindowTextTraversal.h"
#include "platform/RunningApplication.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <source_location>

class KeySynthesizer;
class Pasteboard;
class PermissionProbe;
class ProcessLibraries;
class SelectionHolders;
class SettingsStore;
class SystemFacts;
class WorkspaceWindows;

// Reads what the user is looking at in the application that receives dictation: the selected
// text, the text around the caret, whether a text input has focus, the clipboard text, the focused
// window's title and visible text, and facts about the application and the machine. Nothing is
// reported as an error: a read that fails gives absent or false and a debug line starting
// "上下文信息---- ". No state is kept between calls; every call reads the desktop afresh.
//
// The accessibility calls of one collection (the reads a dictation makes at once) share a time
// budget of a few hundred milliseconds: an application that does not answer reads as having
// nothing rather than holding the dictation up.
//
// Privacy: in privacy mode no text is read (selection, caret context, clipboard, window title and
// text are absent); password fields and clipboard content marked as a secret are never read.
//
// Main thread. The platform services and the settings store are owned by the composition root
// and outlive the collector.
class DictationContextCollector : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        Accessibility &accessibility;
        Pasteboard &pasteboard;
        SelectionHolders &selectionHolders;
        KeySynthesizer &keys;
        WorkspaceWindows &windows;
        PermissionProbe &permissions;
        SystemFacts &facts;
        ProcessLibraries &libraries;
    };

    // Budgets in characters (grapheme clusters) unless said otherwise.
    static constexpr qint64 maxActiveWindowTextLength = 6000;
    static constexpr qint64 maxCollectedWindowTextLength = 24000;
    static constexpr qint64 maxAXTraversalNodes = 180;
    // UTF-16 code units taken on each side of the selection.
    static constexpr qint64 maxCursorContextLength = 2000;
    static constexpr qint64 prioritizedNearbyTextLength = 2000;

    // `clock` measures the accessibility calls against their budget.
    DictationContextCollector(Services services, const SettingsStore &settings, QObject *parent = nullptr,
                              BudgetedAccessibility::Clock clock = &std::chrono::steady_clock::now);

    // The text selected in the application now, trimmed; absent when none can be read. The
    // focused element's answer decides where it gives one, "nothing selected" included; otherwise
    // (when `allowCopyFallback`) a synthetic copy (Ctrl+Insert, posted only where CopyKeyPolicy
    // allows it) does, and leaves the clipboard as it was. The copy shows a selection only when
    // the application itself took the clipboard in answer to it, with exactly the text of the
    // primary selection that it holds: a clipboard manager refilling or taking over the clipboard,
    // or an editor that copies its line when nothing is selected, shows none. No copy is made
    // unless the application holds the primary selection (it takes it when text is selected in
    // it), nor ever in a terminal-like application or a password field. The primary selection's
    // own text is never taken alone: an application keeps holding it after the text it came from
    // was deleted or typed over. The copy borrows the clipboard through the pasteboard's guard, so
    // a paste's pending restore is not taken for the user's content, and only once the user's
    // clipboard has been read, so that it can be put back: where it cannot be read in time, no copy
    // is made. Given `copy`, a dictation's reads share one copy: a read after it was made takes its
    // answer.
    QCoro::Task<std::optional<QString>> selectedText(std::optional<RunningApplication> application, bool allowCopyFallback,
                                                     std::shared_ptr<CopiedSelection> copy = {});
    // The caret context of the application's focused text input; absent when none is focused.
    std::optional<DictationTextCursorContext> textCursorContext(const std::optional<RunningApplication> &application);
    // Whether a text input of the application has the keyboard focus.
    bool hasTextInputFocus(const std::optional<RunningApplication> &application);
    // The clipboard's text, trimmed, read without holding up the main thread; absent when empty
    // or blank, or when the application holding it does not answer within a second.
    QCoro::Task<std::optional<QString>> clipboardText();
    // The visible text of the application's focused window, nearest to the focus first, within
    // 6000 characters (a first text longer than that is taken whole); absent when it has none.
    std::optional<QString> activeWindowText(const std::optional<RunningApplication> &application);
    std::optional<QString> windowTitle(const std::optional<RunningApplication> &application);
    std::optional<DictationContextApplicationInfo> applicationInfo(const std::optional<RunningApplication> &application) const;
    DictationContextSystemInfo systemInfo() const;
    // Whether the application is a terminal, by its identity or by its focused element's role.
    bool isTerminalLikeApplication(const std::optional<RunningApplication> &application);

    // The caret context of a value around a selection that lies within it: the selected text and up
    // to 2000 code units on each side.
    static DictationTextCursorContext buildCursorContext(const QString &value, qint64 location, qint64 length);

private:
    // The focused element's answer: `decided` when it is one (present or not), else the copy
    // fallback may try.
    struct SelectionProbe
    {
        bool decided = false;
        std::optional<QString> text;
    };

    SelectionProbe accessibilitySelectedText(const RunningApplication &application) const;
    // True when the application holds the primary selection; otherwise false, with a debug line.
    bool holdsPrimarySelection(const std::optional<RunningApplication> &application) const;
    QCoro::Task<std::optional<QString>> captureSelectedTextBySimulatedCopy(RunningApplication application,
                                                                           std::shared_ptr<CopiedSelection> copy);
    // What a copy that the processes `takers` answered shows selected in the application.
    QCoro::Task<std::optional<QString>> selectionShownByCopy(RunningApplication application, QList<qint32> takers);
    void postCopyKeystroke();
    bool canReadAccessibility(const std::optional<RunningApplication> &application) const;
    // Logs the refusal, under the caller's name, when privacy mode is on.
    bool blockedByPrivacy(const QString &operation, const std::optional<RunningApplication> &application,
                          std::source_location location = std::source_location::current()) const;

    Services m_services;
    const SettingsStore &m_settings;
    RodaLogger m_logger{QStringLiteral("dictation.context")};
    ApplicationInfoReader m_applicationInfo;
    BudgetedAccessibility m_accessibility;
    AccessibilityReader m_reader;
    WindowTextTraversal m_traversal;
};
