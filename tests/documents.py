#!/usr/bin/env python3
"""Checks the repository's documents against the repository.

Every relative link in a Markdown document resolves: to a file that is
there and, with a #fragment, to one of its headings; a link that leaves
the repository must be one the forge resolves (its releases page). The
facts that have one source are stated as it states them: every copy of
the version (an archive's or package's name, a manual page's .Os) and the
one-line description as CMakeLists.txt has them, and every statement of the
largest order (at most N, above N, an N by N matrix) as src/matrix.h names
it. Prints one line for each fault; exits 1 on any.
"""
import pathlib
import re
import subprocess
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

cmake = (root / "CMakeLists.txt").read_text(encoding="utf-8")
version = subprocess.run([root / "tools" / "version"], check=True, capture_output=True, text=True).stdout.strip()
copies = re.compile(r"diagonala[-_](\d+\.\d+\.\d+)[-_.]")
manuals = [root / "diagonala.1", root / "diagonala.ro.1", root / "diagonala-judge.1", root / "diagonala-judge.ro.1"]
for document in [*documents, *manuals]:
    for number, line in enumerate(document.read_text(encoding="utf-8").splitlines(), 1):
        found = copies.findall(line) + re.findall(r"^\.Os diagonala (\S+)$", line)
        for copy in found:
            if copy != version:
                faults.append(f"{document.relative_to(root)}:{number}: version {copy}, not {version}")

description = re.search(r'DESCRIPTION "([^"]+)"', cmake).group(1)
romanian = re.search(r'set\(DESCRIPTION_RO "([^"]+)"\)', cmake).group(1)
for file, pattern, wanted in [("debian/control", r"^Description: (.+)$", description),
                              ("diagonala.1", r"^\.Nd (.+)$", description),
                              ("diagonala.ro.1", r"^\.Nd (.+)$", romanian)]:
    stated = re.search(pattern, (root / file).read_text(encoding="utf-8"), re.M)
    if not stated or stated.group(1) != wanted:
        faults.append(f"{file}: description {stated and stated.group(1)!r}, not {wanted!r}")

largest = int(re.search(r"constexpr int largestOrder = (\d+);", (root / "src/matrix.h").read_text()).group(1))
# Statements of a limit in words ("at most 4 seconds" is no order), and the
# largest matrix as a full one; 32-bit limits are not the order's.
limit = re.compile(r"\b(?:at most|above|cel mult|peste|mai mare de) (\d+)\b(?! ?(?:seconds|ms|KB|MB|bytes|times|per))"
                   r"|\bfull (\d+) by (\d+)\b")
stating = [*documents, *manuals, root / "debian/control", root / "web/index.html", root / "bench/run"]
for document in stating:
    text = document.read_text(encoding="utf-8")
    for match in limit.finditer(re.sub(r"\s+", " ", text)):
        numbers = [int(n) for n in match.groups() if n]
        if any(n != largest and n < 1000 for n in numbers):
            faults.append(f"{document.relative_to(root)}: says \"{match.group(0)}\", the largest order being {largest}")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
