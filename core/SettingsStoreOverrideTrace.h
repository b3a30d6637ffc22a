#pragma once

class DebugTracer;
class SettingsStore;

// Writes one trace line (kind "settings", step "override", level info, a request id of its own)
// for each setting that the process environment overrode, in the store's order. Run once, at
// start-up.
void traceEnvironmentOverrides(const SettingsStore &store, const DebugTracer &tracer);
