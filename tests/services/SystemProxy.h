#pragma once

#include "tests/support/TestEnvironment.h"

#include <QUrl>

#include <optional>

// Sets the system's proxy settings (the variables libproxy and Qt read) for the test's duration:
// every request goes through `proxy`, or through none.
inline void useSystemProxy(TestEnvironment &environment, const std::optional<QUrl> &proxy)
{
    for (const char *name :
         {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"}) {
        environment.setVariable(name, {}); // remembers the old value for the end of the test
        qunsetenv(name);
    }
    if (proxy) {
        environment.setVariable("http_proxy", proxy->toString().toUtf8());
        environment.setVariable("https_proxy", proxy->toString().toUtf8());
    }
}
