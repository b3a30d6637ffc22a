#!/usr/bin/env python3
"""Fails when a co_await expression builds a capturing lambda or a braced aggregate temporary
(of a named type, or a braced list given as an argument).

GCC 12 destroys such a temporary twice when it is made inside a co_await expression: whatever it
holds (a QNetworkRequest, a QString, a shared pointer) loses one reference too many and is freed
while still in use. The fault is silent under AddressSanitizer (Qt's own reads are not
instrumented) and crashes a plain build. Build the value in a statement of its own, or hand a
function and its arguments to the helper (async::withTimeout takes them apart for this reason).

Usage: check-co-await-temporaries.py <source root> [folder...]
"""
import pathlib
import re
import sys

from source_text import strip_comments_and_strings

CAPTURING_LAMBDA = re.compile(r"\[\s*[^\]\s][^\]]*\]\s*(\(|\{|mutable)")
# Type{...} or Type<...>{...}: a braced temporary of a named type. Subscripts (a[i]{) and
# control statements do not match; a brace after '=', 'return' or an operator is not a temporary
# argument of a call.
BRACED_TEMPORARY = re.compile(r"\b[A-Za-z_][\w:]*(<[^;{}]*>)?\{")
# f(a, {b, c}): a braced list given as an argument builds the parameter's type just the same. An
# empty {} builds a value that holds nothing to release.
BRACED_ARGUMENT = re.compile(r"[(,]\s*\{(?!\s*\})")


def co_await_statements(text):
    """Yields (offset, statement) for every statement that contains co_await."""
    for match in re.finditer(r"\bco_await\b", text):
        start = text.rfind(";", 0, match.start())
        start = max(start, text.rfind("{", 0, match.start()), text.rfind("}", 0, match.start())) + 1
        depth, end = 0, match.end()
        while end < len(text):
            char = text[end]
            if char in "([{":
                depth += 1
            elif char in ")]}":
                depth -= 1
                if depth < 0:
                    break
            elif char == ";" and depth == 0:
                break
            end += 1
        yield match.start(), text[match.start():end]


def problems(path):
    text = strip_comments_and_strings(path.read_text(encoding="utf-8"))
    for offset, statement in co_await_statements(text):
        line = text.count("\n", 0, offset) + 1
        if CAPTURING_LAMBDA.search(statement):
            yield line, "a capturing lambda is built inside a co_await expression"
        elif BRACED_TEMPORARY.search(statement) or BRACED_ARGUMENT.search(statement):
            yield line, "a braced temporary is built inside a co_await expression"


def main():
    root = pathlib.Path(sys.argv[1])
    folders = sys.argv[2:] or ["."]
    found = 0
    for folder in folders:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or "build" in path.relative_to(root).parts[0]:
                continue
            for line, message in problems(path):
                print(f"{path.relative_to(root)}:{line}: {message}")
                found += 1
    if found:
        print(f"{found} co_await expression(s) build a temporary that GCC 12 destroys twice; "
              "build it in a statement of its own first")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
