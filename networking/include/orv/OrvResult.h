#pragma once

#include <exception>
#include <optional>
#include <utility>

// What a completion receives: either the value or the error of the call.
template<typename T>
class OrvResult
{
public:
    OrvResult(T value)
        : m_value(std::move(value))
    {
    }
    OrvResult(std::exception_ptr error)
        : m_error(std::move(error))
    {
    }

    bool hasValue() const { return m_value.has_value(); }
    // The value; rethrows the error when the call failed.
    const T &value() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_value;
    }
    const std::exception_ptr &error() const { return m_error; }

private:
    std::optional<T> m_value;
    std::exception_ptr m_error;
};
