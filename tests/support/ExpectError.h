#pragma once

#include "tests/support/RunTask.h"

#include <gtest/gtest.h>

#include <QCoroTask>

#include <stdexcept>

// Runs `task` and returns the error it ends with as E; fails the test when it ends with a value
// or with an error of another type.
template<typename E, typename T>
E expectError(QCoro::Task<T> task)
{
    try {
        testsupport::runTask(std::move(task));
    } catch (const E &error) {
        return error;
    } catch (const std::exception &other) {
        ADD_FAILURE() << "unexpected error: " << other.what();
        throw;
    }
    ADD_FAILURE() << "the call succeeded";
    throw std::runtime_error("no error");
}
