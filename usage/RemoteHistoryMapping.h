#pragma once

#include "usage/UsageHistoryEntry.h"

#include "services/TranscribeHistoryItem.h"

#include <QString>

// Turns one record of the service's history into the local entry form, so that the dashboard
// shows, merges and deletes both alike. The record's server fields travel in the entry's extras
// ("remoteHistory" "true", "remoteId", "status", "sessionId", ...). `localDeviceID` stands in for
// a record that names no device. Never fails; main thread (localised texts).
UsageHistoryEntry makeHistoryEntry(const TranscribeHistoryItem &item, const QString &localDeviceID);
