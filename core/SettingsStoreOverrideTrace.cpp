#include "core/SettingsStoreOverrideTrace.h"

#include "core/DebugTracer.h"
#include "core/SettingsStore.h"

void traceEnvironmentOverrides(const SettingsStore &store, const DebugTracer &tracer)
{
    for (const auto &[setting, value] : store.environmentOverrides()) {
        tracer.log(DebugTracer::newRequestID(), QStringLiteral("settings"), QStringLiteral("override"), DebugTracer::Level::Info,
                   QStringLiteral("环境变量覆盖 ") + setting + QLatin1Char('=') + value);
    }
}
