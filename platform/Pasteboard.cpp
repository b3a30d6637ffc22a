#include "platform/Pasteboard.h"

#include "platform/ClipboardGuard.h"

Pasteboard::Pasteboard()
    : m_guard(std::make_unique<ClipboardGuard>(*this))
{
}

Pasteboard::~Pasteboard() = default;
