#pragma once

#include <QString>

#include <exception>

// What a caught failure says, for logs, traces and the user: a recognition error's message, a
// typed error's localised description, an exception's text, else "unknown error".
QString describeError(const std::exception_ptr &error);
