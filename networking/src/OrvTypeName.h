#pragma once

#include <QString>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace orv::detail {

// The name of an object's dynamic type without namespaces ("OrvAuthInterceptor").
template<typename T>
QString typeName(const T &object)
{
    const char *mangled = typeid(object).name();
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    const qsizetype templateStart = name.indexOf(QLatin1Char('<'));
    const qsizetype scope = name.lastIndexOf(QStringLiteral("::"), templateStart < 0 ? -1 : templateStart);
    return scope < 0 ? name : name.mid(scope + 2);
}

} // namespace orv::detail
