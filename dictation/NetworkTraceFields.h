#pragma once

#include <QMap>
#include <QString>

struct DictationEnvironment;

// The route ("networkMode": "direct" or "proxy") and the connectivity ("networkStatus") as they
// are now, merged into the extra fields of a dictation's trace and telemetry lines.
QMap<QString, QString> withNetworkTraceFields(const DictationEnvironment &environment, QMap<QString, QString> extra = {});
