#include "account/SignInFailure.h"

#include "async/Error.h"

QString signInFailureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const async::Error &known) {
        return known.localizedDescription();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    }
}
