#pragma once

#include <QString>

#include <exception>

// What a caught failure says, for logs, traces and the user: a recognition error's message, else
// what async::describeError says.
QString describeError(const std::exception_ptr &error);
