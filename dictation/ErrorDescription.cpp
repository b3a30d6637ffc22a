#include "dictation/ErrorDescription.h"

#include "async/Error.h"
#include "speech/ASRError.h"

QString describeError(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ASRError &asrError) {
        return asrError.errorDescription();
    } catch (...) {
    }
    return async::describeError(error);
}
