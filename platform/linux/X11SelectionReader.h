#pragma once

#include "async/CancellationToken.h"
#include "platform/Pasteboard.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDeadlineTimer>

#include <chrono>
#include <optional>

// Reads a selection of the X server (CLIPBOARD, PRIMARY) as an application that pastes it does:
// asks its owner which targets it offers, then for the data of those wanted
// (X11SelectionFormats), large data in increments, on a connection of its own. It blocks the
// calling thread until it is done or the deadline has passed, whatever the owner does, so it runs
// on a thread of its own. Any thread.
namespace X11SelectionReader {

// The most a read keeps; a selection offering more is not read.
constexpr qint64 maxContentBytes = qint64(256) * 1024 * 1024;

// Empty when nobody holds the selection or its owner gave no data; absent when the X server
// cannot be reached, or the owner did not answer by the deadline, would not say what it offers,
// or offered more than maxContentBytes.
std::optional<Pasteboard::Content> read(const QByteArray &selection, Pasteboard::ReadScope scope, QDeadlineTimer deadline);

// The same on a thread of its own, awaited on the main thread, which goes on meanwhile. Absent as
// well when `token` is cancelled (the reader's owner went): the read then ends by itself, by its
// limit, with nobody waiting.
QCoro::Task<std::optional<Pasteboard::Content>> readOnOwnThread(QByteArray selection, Pasteboard::ReadScope scope,
                                                                std::chrono::milliseconds limit, async::CancellationToken token);

} // namespace X11SelectionReader
