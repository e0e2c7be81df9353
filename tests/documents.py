#!/usr/bin/env python3
"""Checks the repository's documents against the repository.

Every relative link in a Markdown document resolves: to a file that is
there and, with a #fragment, to one of its headings; a link that leaves
the repository must be one the forge resolves (its releases page). Every
copy of the version (an archive's or package's name, a manual page's .Os)
is the one in CMakeLists.txt. Prints one line for each fault; exits 1 on any.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
faults = []


def slug(heading):
    # GitHub's anchors: lower case, punctuation dropped, blanks made dashes.
    heading = re.sub(r"[`*_]", "", heading.strip().lower())
    heading = re.sub(r"[^\w\- ]", "", heading)
    return heading.replace(" ", "-")


def anchors(path):
    text = re.sub(r"^(```|~~~).*?^\1", "", path.read_text(encoding="utf-8"), flags=re.S | re.M)
    return {slug(m.group(1)) for m in re.finditer(r"^#+\s+(.+)$", text, re.M)}


documents = sorted([root / "README.md", root / "CONTRIBUTING.md", *(root / "docs").glob("*.md")])
link = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
for document in documents:
    text = document.read_text(encoding="utf-8")
    # Links in code are examples, not links.
    prose = re.sub(r"^    .*$", "", re.sub(r"`[^`\n]*`", "", text), flags=re.M)
    for target in link.findall(prose):
        if re.match(r"^[a-z]+:", target):
            continue
        where = f"{document.relative_to(root)}: {target}"
        path, _, fragment = target.partition("#")
        resolved = (document.parent / path).resolve() if path else document
        inside = resolved == root or root in resolved.parents
        if not inside:
            # The forge shows a document at OWNER/NAME/blob/BRANCH/PATH, so
            # two steps above the repository's root lead to OWNER/NAME.
            depth = len(document.parent.relative_to(root).parts)
            if not path.startswith("../" * (depth + 2) + "releases"):
                faults.append(f"{where}: leaves the repository")
            continue
        if not resolved.exists():
            faults.append(f"{where}: no such file")
        elif fragment and resolved.suffix == ".md" and fragment not in anchors(resolved):
            faults.append(f"{where}: no such heading")

version = re.search(r"^project\(diagonala VERSION (\S+) ", (root / "CMakeLists.txt").read_text(), re.M).group(1)
copies = re.compile(r"diagonala[-_](\d+\.\d+\.\d+)[-_.]")
for document in [*documents, root / "diagonala.1", root / "diagonala.ro.1"]:
    for number, line in enumerate(document.read_text(encoding="utf-8").splitlines(), 1):
        found = copies.findall(line) + re.findall(r"^\.Os diagonala (\S+)$", line)
        for copy in found:
            if copy != version:
                faults.append(f"{document.relative_to(root)}:{number}: version {copy}, not {version}")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
