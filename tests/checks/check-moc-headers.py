#!/usr/bin/env python3
"""Fails when moc could read a header's class differently from the compiler.

moc runs with the project's own include folders only (cmake/moc-own-includes.sh.in): it passes
over the includes of Qt and the other libraries without reading them. In a header that declares a
Q_OBJECT, Q_GADGET or Q_NAMESPACE type, a preprocessor conditional is then decided without those
libraries' macros (QT_VERSION, a feature macro), and a library's macro stays unexpanded, so moc
could see other signals, slots or properties than the compiler, and say nothing. Such a header has
no conditional, and no macro that neither moc knows itself nor the project defines; a macro that
is needed goes into the source file, or into a header of the project's own.

Usage: check-moc-headers.py <source root> [header...]  (no headers: every header of the tree)
"""
import fnmatch
import os
import pathlib
import re
import sys

from source_text import strip_comments_and_strings

META_OBJECT = re.compile(r"\b(Q_OBJECT|Q_GADGET|Q_NAMESPACE)\b")
CONDITIONAL = re.compile(r"^[ \t]*#[ \t]*(if|ifdef|ifndef)\b", re.M)
DIRECTIVE = re.compile(r"^[ \t]*#[^\n]*", re.M)
# Macros are named in capitals with an underscore (Q_DECL_DEPRECATED, QT_VERSION, QCORO_...).
MACRO_NAME = re.compile(r"\b[A-Z][A-Z0-9]*_[A-Z0-9_]*\b")
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)", re.M)
# generate_export_header(<target> BASE_NAME <base>) gives <base>_EXPORT and its relatives.
EXPORT_HEADER = re.compile(r"generate_export_header\(\s*(\w+)([^)]*)\)", re.S)
EXPORT_SUFFIXES = ("_EXPORT", "_NO_EXPORT", "_DEPRECATED", "_DEPRECATED_EXPORT", "_DEPRECATED_NO_EXPORT")

# What moc knows without Qt's headers, and Q_EMIT, which stands in function bodies that moc skips.
MOC_KNOWS = {
    "Q_OBJECT", "Q_GADGET", "Q_GADGET_EXPORT", "Q_NAMESPACE", "Q_NAMESPACE_EXPORT", "Q_PROPERTY",
    "Q_PRIVATE_PROPERTY", "QT_ANONYMOUS_PROPERTY", "Q_PLUGIN_METADATA", "Q_ENUMS", "Q_ENUM", "Q_ENUM_NS",
    "Q_FLAGS", "Q_FLAG", "Q_FLAG_NS", "Q_DECLARE_FLAGS", "Q_DECLARE_INTERFACE", "Q_DECLARE_METATYPE",
    "Q_DECLARE_EXTENSION_INTERFACE", "Q_SETS", "Q_CLASSINFO", "Q_INTERFACES", "Q_SIGNALS", "Q_SLOTS",
    "Q_SIGNAL", "Q_SLOT", "Q_PRIVATE_SLOT", "Q_INVOKABLE", "Q_SCRIPTABLE", "Q_REVISION", "Q_MOC_INCLUDE",
    "Q_MOC_RUN", "Q_EMIT",
}
SKIPPED_FOLDERS = {".git", "build"}


def tree_files(root, pattern):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(name for name in subfolders if name not in SKIPPED_FOLDERS and not name.startswith("build-"))
        for name in sorted(files):
            if fnmatch.fnmatch(name, pattern):
                yield pathlib.Path(folder, name)


def project_macros(root, headers):
    macros = set()
    for path in headers:
        macros.update(DEFINE.findall(path.read_text(encoding="utf-8")))
    for cmake in tree_files(root, "CMakeLists.txt"):
        for target, arguments in EXPORT_HEADER.findall(cmake.read_text(encoding="utf-8")):
            base = re.search(r"\bBASE_NAME\s+(\w+)", arguments)
            macros.update((base.group(1) if base else target.upper()) + suffix for suffix in EXPORT_SUFFIXES)
    return macros


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def problems(path, known):
    text = strip_comments_and_strings(path.read_text(encoding="utf-8"))
    if not META_OBJECT.search(text):
        return
    for match in CONDITIONAL.finditer(text):
        yield line_of(text, match.start()), f"#{match.group(1)}: moc decides it without the libraries' macros"
    code = DIRECTIVE.sub(lambda m: " " * len(m.group(0)), text)
    for match in MACRO_NAME.finditer(code):
        if match.group(0) not in known:
            yield line_of(code, match.start()), f"{match.group(0)}: a macro that moc does not expand"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = pathlib.Path(sys.argv[1]).resolve()
    everything = list(tree_files(root, "*.h"))
    checked = [pathlib.Path(name).resolve() for name in sys.argv[2:]] or everything
    known = MOC_KNOWS | project_macros(root, everything)
    failed = False
    for path in checked:
        for line, problem in problems(path, known):
            print(f"{path}:{line}: {problem}")
            failed = True
    if failed:
        print("moc reads these headers without the libraries' headers: keep conditionals and library macros out of them")
        return 1
    print("every header with a Q_OBJECT, Q_GADGET or Q_NAMESPACE type reads the same to moc as to the compiler")
    return 0


if __name__ == "__main__":
    sys.exit(main())
