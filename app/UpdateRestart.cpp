#include "app/UpdateRestart.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {
std::optional<QString> &requested()
{
    static std::optional<QString> program;
    return program;
}
} // namespace

namespace UpdateRestart {

void request(const QString &program)
{
    requested() = program;
}

void withdraw()
{
    requested().reset();
}

std::optional<QString> requestedProgram()
{
    return requested();
}

void execute(const QString &program)
{
    const QByteArray path = QFile::encodeName(program);
    char *const arguments[] = {const_cast<char *>(path.constData()), nullptr};
    ::execv(path.constData(), arguments);
    std::fprintf(stderr, "vendral: cannot start the updated program %s: %s\n", path.constData(), std::strerror(errno));
}

} // namespace UpdateRestart
