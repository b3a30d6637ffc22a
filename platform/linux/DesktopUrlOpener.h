#pragma once

#include "platform/UrlOpener.h"

// Hands the address to the desktop (xdg-open and its kin, through Qt).
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};
