#pragma once

#include <QString>

#include <exception>

// The text a sign-in shows for a failure: the localised description of the project's errors,
// the plain text of other exceptions.
QString signInFailureText(const std::exception_ptr &error);
