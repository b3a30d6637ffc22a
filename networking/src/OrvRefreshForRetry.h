#pragma once

#include "orv/OrvResponseInterceptor.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace orv::detail {

// The refresh that an interceptor's handleRetry starts as a task of its own: awaits `handler`
// (success when there is none) and reports the end to `completion`, after printing
// `successLine`, or `failurePrefix` followed by the error.
QCoro::Task<void> refreshForRetry(std::function<QCoro::Task<void>()> handler, OrvResponseInterceptor::RetryCompletion completion,
                                  QString successLine, QString failurePrefix);

} // namespace orv::detail
