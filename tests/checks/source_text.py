"""What the source checks share: C++ text without its comments and string literals."""
import re


def strip_comments_and_strings(text):
    """Blanks comments (keeping their line breaks, so offsets still give line numbers) and empties
    string literals, so that neither is read as code."""
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    return re.sub(r'"(\\.|[^"\\\n])*"', '""', text)
