#!/usr/bin/env python3
"""Rewrites an archive that CPack made (.zip or .tar.gz) so that the same
files give the same bytes, whoever builds them, wherever and whenever:
entries in name order, each dated SOURCE_DATE_EPOCH (or else the date of
the newest entry of debian/changelog), owned by 0:0 with no names, mode
644 or, where it was executable, 755, and no time or name in the gzip
header. What the entries hold is left as it is.

    archive.py ARCHIVE CHANGELOG
"""
import email.utils
import gzip
import io
import os
import re
import sys
import tarfile
import time
import zipfile


def epoch(changelog):
    if os.environ.get('SOURCE_DATE_EPOCH'):
        return int(os.environ['SOURCE_DATE_EPOCH'])
    with open(changelog, encoding='utf-8') as f:
        for line in f:
            found = re.match(r'^ -- .*>  (.+)$', line)
            if found:
                return int(email.utils.parsedate_to_datetime(found.group(1)).timestamp())
    sys.exit(f'{changelog}: no date found')


def mode(is_dir, old):
    return 0o755 if is_dir or old & 0o111 else 0o644


def once(entries, name, is_dir):
    """The entries by name; a directory that two components made is one."""
    kept = {}
    for entry in entries:
        key = name(entry[0])
        if key in kept and not is_dir(entry[0]):
            sys.exit(f'{key}: twice in the archive')
        kept[key] = entry
    return [kept[key] for key in sorted(kept)]


def tar_gz(path, when):
    with tarfile.open(path, 'r:gz') as old:
        members = once(((m, old.extractfile(m).read() if m.isfile() else None) for m in old.getmembers()),
                       lambda m: m.name.rstrip('/'), lambda m: m.isdir())
    out = io.BytesIO()
    # No file name and no time in the gzip header.
    with gzip.GzipFile(filename='', mode='wb', fileobj=out, mtime=0, compresslevel=9) as packed:
        with tarfile.open(fileobj=packed, mode='w', format=tarfile.PAX_FORMAT) as new:
            for member, data in members:
                member.mtime = when
                member.uid = member.gid = 0
                member.uname = member.gname = ''
                member.mode = mode(member.isdir(), member.mode)
                member.pax_headers = {}
                new.addfile(member, io.BytesIO(data) if data is not None else None)
    return out.getvalue()


def zip_(path, when):
    # A zip's times are the local time of a clock with no zone: the epoch's
    # time in UTC, the same everywhere.
    date = time.gmtime(max(when, 315532800))[:6]  # zip counts from 1980
    with zipfile.ZipFile(path) as old:
        entries = once(((info, old.read(info)) for info in old.infolist()),
                       lambda info: info.filename, lambda info: info.filename.endswith('/'))
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w') as new:
        for info, data in entries:
            is_dir = info.filename.endswith('/')
            entry = zipfile.ZipInfo(info.filename, date_time=date)
            entry.create_system = 3  # Unix, so that the modes hold
            entry.external_attr = ((0o40000 if is_dir else 0o100000) | mode(is_dir, info.external_attr >> 16)) << 16
            if is_dir:
                entry.external_attr |= 0x10  # MS-DOS's directory bit
            entry.compress_type = zipfile.ZIP_STORED if is_dir else zipfile.ZIP_DEFLATED
            new.writestr(entry, data, compresslevel=9)
    return out.getvalue()


def main(path, changelog):
    when = epoch(changelog)
    made = zip_(path, when) if path.endswith('.zip') else tar_gz(path, when)
    with open(path, 'wb') as f:
        f.write(made)


if __name__ == '__main__':
    main(*sys.argv[1:])
