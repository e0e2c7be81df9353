"""The verdicts and the order's prompt, wherever a document lists or
tabulates them, are the program's own texts, as src/main.cpp writes them: a
text changed in the program alone fails here, naming each document and line
that still shows the old one.

    python3 tests/verdict_lists.py
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
main = (root / "src" / "main.cpp").read_text(encoding="utf-8")
verdicts = re.findall(r'verdict(?:WithoutLineBreak)?\("([^"]+)"\)', main)
order = re.search(r'askOrExit\("([^"]+)"', main).group(1)
faults = []
if len(verdicts) != 6:
    faults.append(f"src/main.cpp: {len(verdicts)} verdicts found, not 6")


def listed(path, pattern):
    """The texts a document lists, each with its line."""
    found = []
    for number, line in enumerate((root / path).read_text(encoding="utf-8").splitlines(), 1):
        match = re.match(pattern, line)
        if match:
            found.append((number, match.group(1)))
    return found


def check(path, found, ordered):
    for number, text in found:
        if text not in verdicts:
            faults.append(f"{path}:{number}: lists \"{text}\", which the program does not write")
    texts = [text for _, text in found]
    if (texts if ordered else sorted(texts)) != (verdicts if ordered else sorted(verdicts)):
        faults.append(f"{path}: lists {texts}, the program writes {verdicts}")


# The manual pages list the verdicts in the order the program tests them.
for manual in ["diagonala.1", "diagonala.ro.1"]:
    check(manual, listed(manual, r"^\.It Dq ((?:Toate|DP|Restul) .+)$"), True)
    shown = order.rstrip(" ") + "\\ \\&"
    if not any(shown in line for line in (root / manual).read_text(encoding="utf-8").splitlines()):
        faults.append(f"{manual}: does not show the order's prompt \"{order}\"")
# The Romanian guide tabulates them, in an order of its own.
check("docs/ghid.md", listed("docs/ghid.md", r"^\| ((?:Toate|DP|Restul) [^|]+?) \|"), False)

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
