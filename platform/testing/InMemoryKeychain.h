#pragma once

#include "platform/MemoryKeychain.h"

// The keychain of the fake backend and of tests: the same memory store the real backend falls
// back to, so that both keep one contract.
using InMemoryKeychain = MemoryKeychain;
