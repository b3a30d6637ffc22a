#pragma once

#include <QString>

#include <optional>

// The restart into an installed update: asked for while the program runs, carried out by main()
// once everything has shut down (the single-instance socket included), by replacing the process
// with the new program.
namespace UpdateRestart {

void request(const QString &program);
// The restart is called off: the program quits, when it does, without starting another.
void withdraw();
std::optional<QString> requestedProgram();
// Replaces the process with `program`, started without arguments; returns only when that
// failed, having said why on standard error.
void execute(const QString &program);

} // namespace UpdateRestart
