#pragma once

#include <chrono>

// How long the clicks that follow a click which changed what is shown are held back: until the
// change has played over `transition`, and at least until a double click's second press, which
// comes up to the double-click interval after the first, can no longer come. The second click of
// a double click then never acts on what the first one brought.
std::chrono::milliseconds doubleClickHold(std::chrono::milliseconds transition);
