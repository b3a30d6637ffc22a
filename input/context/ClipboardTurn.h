#pragma once

#include <QCoroTask>
#include <QPointer>

class ClipboardGuard;

// Waits until no loan holds the clipboard (at once when none does), so that one use of it
// (a copy of another application's selection, a paste) never overlaps another. False when the
// guard is gone; its pasteboard is kept for the program's life, so none goes while a wait is on.
// Safe however often `returned` is emitted while it waits: each wait resumes once, on the first
// emission after it began.
QCoro::Task<bool> waitForClipboardTurn(QPointer<ClipboardGuard> guard);
