#include "platform/LogVerbosity.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

// FFmpeg's AV_LOG_QUIET.
constexpr int ffmpegLogQuiet = -8;

// The path of the loaded libavutil, or nothing. Qt Multimedia's plugin loads it privately, so its
// symbols are reached through its own handle, never through the global scope.
int findAvutil(dl_phdr_info *info, size_t, void *found)
{
    if (info->dlpi_name && std::strstr(info->dlpi_name, "/libavutil.so")) {
        *static_cast<const char **>(found) = info->dlpi_name;
        return 1;
    }
    return 0;
}

} // namespace

namespace LogVerbosity {

bool verbose()
{
    const QByteArray value = qgetenv(variable);
    return !value.isEmpty() && value != "0";
}

void apply()
{
    QLoggingCategory::setFilterRules(verbose() ? QStringLiteral("com.kesto.agent.*.debug=true\n"
                                                                "default.debug=true\n"
                                                                "qt.multimedia.*.debug=true")
                                               : QStringLiteral("default.debug=false"));
}

void quietMediaLibraries()
{
    if (verbose())
        return;
    const char *path = nullptr;
    dl_iterate_phdr(findAvutil, &path);
    if (!path)
        return;
    void *library = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return;
    if (auto setLevel = reinterpret_cast<void (*)(int)>(dlsym(library, "av_log_set_level")))
        setLevel(ffmpegLogQuiet);
    dlclose(library);
}

} // namespace LogVerbosity
