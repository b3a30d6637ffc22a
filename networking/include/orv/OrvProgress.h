#pragma once

#include <QtGlobal>

#include <functional>

// Progress of an upload or a download: bytes done and the total (-1 while unknown).
struct OrvProgress
{
    qint64 completedUnitCount = 0;
    qint64 totalUnitCount = -1;

    double fractionCompleted() const { return totalUnitCount > 0 ? double(completedUnitCount) / double(totalUnitCount) : 0.0; }
};

// Called on the manager's (main) thread with every progress report.
using OrvProgressHandler = std::function<void(const OrvProgress &)>;
