#!/usr/bin/env python3
"""Checks that every text key the program looks up by name exists in both string tables.

Scans the given folders of the program for a key written out as the first argument of a lookup
(localizedString, localizedFormat, localizedStringIfPresent, localized, localizedText), and for any
other written-out text that is a key of one table (keys kept in tables of the code), and reports
each such key missing from resources/strings/zh-Hans.json or resources/strings/en.json, with the
places that use it.
    check-string-keys.py <source root> <folder>...
"""
import json
import pathlib
import re
import sys

LOOKUP = re.compile(r'\blocalized(?:String|Format|StringIfPresent|Text)?\(\s*(?:QStringLiteral\()?"([^"\\]+)"')
LITERAL = re.compile(r'"([a-z][a-z0-9]*(?:_[a-z0-9]+)+)"')
TABLES = ("zh-Hans", "en")


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    tables = {name: json.loads((root / "resources" / "strings" / f"{name}.json").read_text(encoding="utf-8"))
              for name in TABLES}
    uses: dict[str, list[str]] = {}
    for folder in sys.argv[2:]:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or "build" in path.relative_to(root).parts[:1]:
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            found = [match for match in LOOKUP.finditer(text)]
            found += [match for match in LITERAL.finditer(text)
                      if any(match.group(1) in table for table in tables.values())]
            for match in found:
                line = text.count("\n", 0, match.start()) + 1
                place = f"{path.relative_to(root)}:{line}"
                if place not in uses.get(match.group(1), []):
                    uses.setdefault(match.group(1), []).append(place)
    missing = 0
    for key, places in sorted(uses.items()):
        absent = [name for name in TABLES if key not in tables[name]]
        if absent:
            missing += 1
            print(f'"{key}" is missing from {", ".join(absent)}: used at {", ".join(places)}')
    print(f"{len(uses)} keys looked up, {missing} missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
