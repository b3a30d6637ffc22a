#pragma once

#include <QString>

#include <optional>

// The restart into an installed update: asked for while the program runs, carried out by main()
// once everything has shut down (the single-instance socket included), by replacing the process
// with the new program.
namespace UpdateRestart {

void request(const QString &program);
// A quit that was held back (the dashboard's question about unsaved edits) is no restart: a later
// quit only quits, and the update card offers the restart again.
void withdraw();
std::optional<QString> requestedProgram();
// Replaces the process with `program`, started without arguments; returns only when that
// failed, having said why on standard error.
void execute(const QString &program);

} // namespace UpdateRestart
