#pragma once

struct RunningApplication;
class WorkspaceWindows;

// Whether the application is the one in front. An application asked to come forward is given a
// moment to get there, unless it already was in front (the usual case once a dictation ends: the
// capsule never takes the focus), where nothing is left to wait for.
bool isFrontmostApplication(WorkspaceWindows &windows, const RunningApplication &application);
