#pragma once

#include <QList>

// The running copies of this program, in place of a desktop's list of running applications by
// bundle identifier: the processes whose executable is the same file as this process's.
namespace ProgramInstances {

// Their process ids, ascending; this process among them. Empty when the system does not say.
QList<qint32> runningCopiesOfThisProgram();

} // namespace ProgramInstances
