#!/usr/bin/env python3
"""What Windows reads of diagonala.exe, read back with pefile: the version
information (Properties > Details, Task Manager), the manifest and the
icon, and no link time in the header.

    windows_resources.py EXE VERSION DESCRIPTION
"""
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import pefile

EXE, VERSION, DESCRIPTION = sys.argv[1], sys.argv[2], sys.argv[3]
MANIFEST_TYPE = pefile.RESOURCE_TYPE['RT_MANIFEST']
GROUP_ICON_TYPE = pefile.RESOURCE_TYPE['RT_GROUP_ICON']
ICON_TYPE = pefile.RESOURCE_TYPE['RT_ICON']
WINDOWS_10 = '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'


def resources(pe, kind):
    """{id: bytes} of the resources of a kind, every language."""
    found = {}
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for named in entry.directory.entries:
            for language in named.directory.entries:
                data = language.data.struct
                found[named.id] = pe.get_data(data.OffsetToData, data.Size)
    return found


class Resources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(EXE)

    def test_version_information(self):
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        numbers = [int(n) for n in VERSION.split('.')] + [0]
        self.assertEqual([fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                          fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF], numbers[:4])
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS),
                         (fixed.FileVersionMS, fixed.FileVersionLS))
        strings = {}
        for info in self.pe.FileInfo[0]:
            if info.Key == b'StringFileInfo':
                for table in info.StringTable:
                    strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
        self.assertEqual(strings['FileVersion'], VERSION)
        self.assertEqual(strings['ProductVersion'], VERSION)
        self.assertEqual(strings['ProductName'], 'diagonala')
        self.assertEqual(strings['OriginalFilename'], 'diagonala.exe')
        self.assertEqual(strings['FileDescription'], DESCRIPTION)
        self.assertRegex(strings['LegalCopyright'], r'^Copyright © \d{4} the diagonala authors; MIT License$')

    def test_manifest_runs_as_invoker_on_every_windows(self):
        manifest = ElementTree.fromstring(resources(self.pe, MANIFEST_TYPE)[1])
        levels = [e.get('level') for e in manifest.iter('{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel')]
        self.assertEqual(levels, ['asInvoker'])
        systems = [e.get('Id') for e in manifest.iter('{urn:schemas-microsoft-com:compatibility.v1}supportedOS')]
        self.assertEqual(len(systems), 5)
        self.assertIn(WINDOWS_10, systems)
        identity = manifest.find('{urn:schemas-microsoft-com:asm.v1}assemblyIdentity')
        self.assertEqual(identity.get('version'), '.'.join(str(n) for n in ([int(n) for n in VERSION.split('.')] + [0])[:4]))

    def test_icon_at_the_sizes_explorer_and_the_taskbar_use(self):
        group = resources(self.pe, GROUP_ICON_TYPE)[1]
        icons = resources(self.pe, ICON_TYPE)
        count = int.from_bytes(group[4:6], 'little')
        sizes = set()
        for i in range(count):
            entry = group[6 + 14 * i: 6 + 14 * (i + 1)]
            width = entry[0] or 256
            icon = icons[int.from_bytes(entry[12:14], 'little')]
            self.assertEqual(len(icon), int.from_bytes(entry[8:12], 'little'))
            sizes.add(width)
        self.assertLessEqual({16, 24, 32, 48, 256}, sizes)

    def test_no_link_time_in_the_header(self):
        self.assertEqual(self.pe.FILE_HEADER.TimeDateStamp, 0)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
