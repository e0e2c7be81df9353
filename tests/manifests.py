#!/usr/bin/env python3
"""Checks the manifests that .ci/package-manifests wrote for winget and Scoop.

    python3 tests/manifests.py DIST OUT OWNER/NAME

Each manifest is validated against its JSON Schema (tests/manifests/schemas),
and against what no schema can know: every manifest names the same
identifier and version, the addresses follow the release's naming, the
hashes are the zip's in DIST, and the program each names stands at that path
inside the zip. Then each fault of a table is planted in a copy of the
manifests, and each must be found: a check that finds nothing wrong with
them proves nothing.
"""

import copy
import hashlib
import json
import pathlib
import re
import subprocess
import sys
import zipfile

import jsonschema
import yaml

root = pathlib.Path(__file__).resolve().parent.parent
schemas = root / "tests" / "manifests" / "schemas"
dist, out, repository = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
owner = repository.split("/")[0]
version = subprocess.run([root / "tools" / "version"], check=True, capture_output=True, text=True).stdout.strip()
zip_name = f"diagonala-{version}-win64.zip"
address = f"https://github.com/{repository}/releases/download/v{version}/{zip_name}"
zip_hash = hashlib.sha256((dist / zip_name).read_bytes()).hexdigest()
with zipfile.ZipFile(dist / zip_name) as archive:
    in_zip = set(archive.namelist())

# winget's schemas declare a format "long", an integer; the date is checked too.
formats = jsonschema.FormatChecker()
formats.checks("long")(lambda value: isinstance(value, int))


def schema(name):
    return json.loads((schemas / name).read_text(encoding="utf-8"))


winget_schema = {
    "version": schema("manifest.version.1.28.0.json"),
    "defaultLocale": schema("manifest.defaultLocale.1.28.0.json"),
    "locale": schema("manifest.locale.1.28.0.json"),
    "installer": schema("manifest.installer.1.28.0.json"),
}
scoop_schema = schema("scoop.schema.json")


def load():
    """The manifests as written: winget's by file name, and Scoop's."""
    folder = out / "winget" / "manifests" / owner[0].lower() / owner / "diagonala" / version
    winget = {path.name: yaml.safe_load(path.read_text(encoding="utf-8")) for path in folder.glob("*.yaml")}
    scoop = json.loads((out / "diagonala.json").read_text(encoding="utf-8"))
    return winget, scoop


def faults_of(winget, scoop):
    faults = []

    def valid(manifest, against, name):
        for error in jsonschema.Draft7Validator(against, format_checker=formats).iter_errors(manifest):
            faults.append(f"{name}: {error.message}")

    identifier = f"{owner}.diagonala"
    wanted = {
        f"{identifier}.yaml": "version",
        f"{identifier}.locale.en-US.yaml": "defaultLocale",
        f"{identifier}.locale.ro-RO.yaml": "locale",
        f"{identifier}.installer.yaml": "installer",
    }
    if set(winget) != set(wanted):
        faults.append(f"winget's files are {sorted(winget)}, not {sorted(wanted)}")
    for name, kind in wanted.items():
        manifest = winget.get(name)
        if manifest is None:
            continue
        valid(manifest, winget_schema[kind], name)
        if manifest.get("ManifestType") != kind:
            faults.append(f"{name}: ManifestType {manifest.get('ManifestType')!r}, not {kind}")
        if manifest.get("PackageIdentifier") != identifier:
            faults.append(f"{name}: identifier {manifest.get('PackageIdentifier')!r}, not {identifier}")
        if manifest.get("PackageVersion") != version:
            faults.append(f"{name}: version {manifest.get('PackageVersion')!r}, not {version!r}")
    valid(scoop, scoop_schema, "diagonala.json")
    if scoop.get("version") != version:
        faults.append(f"diagonala.json: version {scoop.get('version')!r}, not {version!r}")

    installer = winget.get(f"{identifier}.installer.yaml") or {}
    for each in installer.get("Installers", []):
        if each.get("InstallerUrl") != address:
            faults.append(f"winget: address {each.get('InstallerUrl')}, not {address}")
        if str(each.get("InstallerSha256", "")).lower() != zip_hash:
            faults.append(f"winget: hash {each.get('InstallerSha256')}, not the zip's {zip_hash}")
    for nested in installer.get("NestedInstallerFiles") or []:
        path = str(nested.get("RelativeFilePath", "")).replace("\\", "/")
        if path not in in_zip:
            faults.append(f"winget: {path} is not in {zip_name}")

    x64 = scoop.get("architecture", {}).get("64bit", {})
    if x64.get("url") != address:
        faults.append(f"Scoop: address {x64.get('url')}, not {address}")
    if str(x64.get("hash", "")).lower() != zip_hash:
        faults.append(f"Scoop: hash {x64.get('hash')}, not the zip's {zip_hash}")
    program = f"{x64.get('extract_dir')}/{scoop.get('bin')}"
    if program not in in_zip:
        faults.append(f"Scoop: {program} is not in {zip_name}")

    # The next release's manifest, as Scoop would write it for this one.
    later = scoop.get("autoupdate", {}).get("architecture", {}).get("64bit", {})
    if str(later.get("url", "")).replace("$version", version) != x64.get("url"):
        faults.append(f"Scoop: autoupdate's address {later.get('url')} is not this release's")
    if str(later.get("extract_dir", "")).replace("$version", version) != x64.get("extract_dir"):
        faults.append(f"Scoop: autoupdate's folder {later.get('extract_dir')} is not this release's")
    summed = later.get("hash", {})
    sums = (dist / f"{zip_name}.sha256").read_text(encoding="utf-8")
    if summed.get("url") != "$url.sha256":
        faults.append(f"Scoop: autoupdate's hash is read from {summed.get('url')}, not the .sha256 beside the zip")
    found = re.search(str(summed.get("regex", "")).replace("$sha256", "([a-fA-F0-9]{64})"), sums, re.M)
    if not found or found.group(1).lower() != zip_hash:
        faults.append(f"Scoop: autoupdate's regex {summed.get('regex')!r} does not find the zip's hash in its .sha256")
    return faults


def planted(change):
    def plant(winget, scoop):
        winget, scoop = copy.deepcopy(winget), copy.deepcopy(scoop)
        change(winget, scoop)
        return winget, scoop

    return plant


installer_name = f"{owner}.diagonala.installer.yaml"


def installer_of(winget):
    return winget[installer_name]["Installers"][0]


faults_planted = {
    "a wrong hash": planted(lambda w, s: installer_of(w).update(InstallerSha256="0" * 64)),
    "a version read as a number": planted(lambda w, s: w[f"{owner}.diagonala.yaml"].update(
        PackageVersion=yaml.safe_load(version.rsplit(".", 1)[0]))),
    "an address without the tag's v": planted(lambda w, s: s["architecture"]["64bit"].update(
        url=address.replace(f"/v{version}/", f"/{version}/"))),
    "a program outside the zip's folder": planted(lambda w, s: w[installer_name]["NestedInstallerFiles"][0].update(
        RelativeFilePath="diagonala.exe")),
    "an autoupdate that drifts": planted(lambda w, s: s["autoupdate"]["architecture"]["64bit"].update(
        url=s["autoupdate"]["architecture"]["64bit"]["url"].replace("win64", "windows"))),
}

winget, scoop = load()
faults = faults_of(winget, scoop)
for fault in faults:
    print(f"manifests: {fault}", file=sys.stderr)
for name, plant in faults_planted.items():
    if not faults_of(*plant(winget, scoop)):
        faults.append(name)
        print(f"manifests: {name}, planted, was not found", file=sys.stderr)
if faults:
    sys.exit(1)
print(f"manifests: winget's {len(winget)} files and Scoop's hold, and {len(faults_planted)} planted faults are found")
