#!/usr/bin/env python3
"""Checks the resources of Windows programs, as Explorer and the loader read them.

Each .exe named must hold the icon in its five sizes (PNG images), a version resource naming
the product, the program and the version, and exactly one application manifest, which makes
the program long-path aware and run as its caller. Needs Debian's python3-pefile.

With --more EXE_NAME=TEMPLATE (tovrel-tray.exe=windows/tray.rc.in), the program of that name
must also hold what its template of more resources names: each further icon, in the five
sizes and unlike the program's own, and each string of its string tables in each language,
as the catalogue words the text: "@TOVREL_RC_MakePage_ko@" is kShellMakePage of
system/catalogue_ko.inc, as cmake/windows-resources.cmake fills it in.

Usage: tests/windows_resources.py [--version 0.1.0] [--more NAME=TEMPLATE] EXE...
Prints each failure and then "N passed, M failed"; exits 1 when any check failed.
"""

import argparse
import os
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_ICON, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 6, 14, 16, 24
ICON_SIZES = {16, 24, 32, 48, 256}
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}
WINDOWS_SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
SECURITY = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"


def read_resources(pe):
    """Returns {(type, id): [(language, bytes)]} for the resources with numeric ids."""
    resources = {}
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in directory.entries if directory else []:
        for entry in kind.directory.entries:
            for language in entry.directory.entries:
                data = pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
                resources.setdefault((kind.id, entry.id), []).append((language.id, data))
    return resources


def icon_faults(resources, group=None):
    groups = sorted(key for key in resources if key[0] == RT_GROUP_ICON)
    if group is not None:
        groups = [key for key in groups if key[1] == group]
    if not groups:
        return ["no icon group" + ("" if group is None else f" {group}")]
    data = resources[groups[0]][0][1]
    reserved, kind, count = struct.unpack_from("<HHH", data)
    if reserved != 0 or kind != 1 or len(data) != 6 + 14 * count:
        return [f"icon group {groups[0][1]} is malformed"]
    faults = []
    sizes = set()
    for index in range(count):
        width, height, _, _, _, _, length, icon_id = struct.unpack_from(
            "<BBBBHHIH", data, 6 + 14 * index)
        size = width or 256
        sizes.add(size)
        images = resources.get((RT_ICON, icon_id))
        if not images:
            faults.append(f"icon {icon_id} ({size} px) is missing")
            continue
        image = images[0][1]
        if image[:8] != b"\x89PNG\r\n\x1a\n" or image[12:16] != b"IHDR":
            faults.append(f"icon {icon_id} ({size} px) is not a PNG image")
        elif struct.unpack_from(">II", image, 16) != (size, size) or (height or 256) != size:
            faults.append(f"icon {icon_id} is listed as {size} px but is "
                          f"{'x'.join(map(str, struct.unpack_from('>II', image, 16)))}")
        elif length != len(image):
            faults.append(f"icon {icon_id} ({size} px) is listed as {length} bytes, "
                          f"holds {len(image)}")
    if sizes != ICON_SIZES:
        faults.append(f"icon sizes are {sorted(sizes)}, expected {sorted(ICON_SIZES)}")
    return faults


def icon_images(resources, group):
    """The images of an icon group, in the order it lists them."""
    data = resources[(RT_GROUP_ICON, group)][0][1]
    count = struct.unpack_from("<H", data, 4)[0]
    ids = [struct.unpack_from("<H", data, 6 + 14 * index + 12)[0] for index in range(count)]
    return [resources.get((RT_ICON, icon_id), [(0, b"")])[0][1] for icon_id in ids]


def strings_of(resources):
    """{(language, id): text} of the string tables: block B holds ids 16 (B - 1) to 16 B - 1,
    each a length in UTF-16 units and the units."""
    strings = {}
    for (kind, block), entries in resources.items():
        if kind != RT_STRING:
            continue
        for language, data in entries:
            at = 0
            for index in range(16):
                length = struct.unpack_from("<H", data, at)[0]
                text = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                at += 2 + 2 * length
                if text:
                    strings[(language, 16 * (block - 1) + index)] = text
    return strings


def catalogue_text(root, language, name):
    """The words of a text of system/catalogue_<language>.inc, its literals joined."""
    with open(os.path.join(root, "system", f"catalogue_{language}.inc"), encoding="utf-8") as f:
        found = re.search(r"TOVREL_TEXT\(" + name + r",((?:\s*\"(?:[^\"\\]|\\.)*\")+)\)",
                          f.read())
    if not found:
        return None
    return "".join(m[1:-1] for m in re.findall(r'"(?:[^"\\]|\\.)*"', found.group(1)))


def more_faults(resources, template):
    """What a template of more resources names: further icons, and strings of the catalogue."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(template)))
    faults, language = [], None
    strings = strings_of(resources)
    with open(template, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines:
        words = line.split("//")[0].split()
        if len(words) >= 2 and words[1] == "ICON" and words[0].isdigit():
            group = int(words[0])
            group_faults = icon_faults(resources, group)
            faults += [f"icon {group}: {fault}" for fault in group_faults]
            if not group_faults and icon_images(resources, group) == icon_images(resources, 1):
                faults.append(f"icon {group} is the program's own")
        elif words[:1] == ["LANGUAGE"]:
            primary, sub = (int(w.strip(","), 0) for w in words[1:3])
            language = (sub << 10) | primary
        elif (found := re.match(r'\s*(\d+)\s+"@TOVREL_RC_([A-Za-z]+)_([a-z]+)@"', line)):
            number, name, catalogue = int(found[1]), "kShell" + found[2], found[3]
            expected = catalogue_text(root, catalogue, name)
            shown = strings.get((language, number))
            if expected is None:
                faults.append(f"catalogue_{catalogue}.inc has no {name}")
            elif shown != expected:
                faults.append(f"string {number} of language {language:#06x} is {shown!r}, "
                              f"expected {name} of catalogue_{catalogue}.inc, {expected!r}")
    return faults


def version_strings(pe):
    """Returns the strings of the version resource's first string table."""
    for file_info in getattr(pe, "FileInfo", []):
        for entry in file_info:
            if getattr(entry, "Key", b"") == b"StringFileInfo" and entry.StringTable:
                return {k.decode(): v.decode() for k, v in entry.StringTable[0].entries.items()}
    return None


def version_faults(pe, resources, exe, version):
    if not any(key[0] == RT_VERSION for key in resources) or not hasattr(pe, "VS_FIXEDFILEINFO"):
        return ["no version resource"]
    strings = version_strings(pe)
    if strings is None:
        return ["the version resource has no strings"]
    name = os.path.basename(exe)
    stem = os.path.splitext(name)[0]
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
               fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF)
    expected_version = version or strings.get("FileVersion", "")
    parts = (expected_version.split(".") + ["0"] * 4)[:4]
    expected = {
        "ProductName": "tovrel",
        "InternalName": stem,
        "OriginalFilename": name,
        "FileVersion": expected_version,
        "ProductVersion": expected_version,
    }
    faults = [f"{key} is {strings.get(key)!r}, expected {value!r}"
              for key, value in expected.items() if strings.get(key) != value]
    description = strings.get("FileDescription", "")
    if not description.startswith(stem + ": ") or len(description) <= len(stem) + 2:
        faults.append(f"FileDescription {description!r} does not say what {stem} does")
    if not all(p.isdigit() for p in parts) or numbers != tuple(int(p) for p in parts):
        faults.append(f"the numeric file version {'.'.join(map(str, numbers))} is not "
                      f"{expected_version!r}")
    return faults


def manifest_faults(resources):
    manifests = [(key, language, data) for key, entries in resources.items()
                 if key[0] == RT_MANIFEST for language, data in entries]
    if len(manifests) != 1 or manifests[0][0] != (RT_MANIFEST, 1):
        found = ", ".join(f"id {key[1]} language {language:#x}" for key, language, _ in manifests)
        return [f"expected one manifest with id 1, found: {found or 'none'}"]
    try:
        root = ElementTree.fromstring(manifests[0][2])
    except ElementTree.ParseError as error:
        return [f"the manifest is not XML: {error}"]
    faults = []
    long_path = [e.text for e in root.iter(WINDOWS_SETTINGS_2016 + "longPathAware")]
    if long_path != ["true"]:
        faults.append(f"longPathAware is {long_path}, expected ['true']")
    levels = [e.get("level") for e in root.iter(SECURITY + "requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        faults.append(f"requestedExecutionLevel is {levels}, expected ['asInvoker']")
    systems = {e.get("Id") for e in root.iter(COMPATIBILITY + "supportedOS")}
    if not SUPPORTED_OS <= systems:
        faults.append(f"supportedOS lacks {sorted(SUPPORTED_OS - systems)}")
    if any(e.tag.endswith("}activeCodePage") for e in root.iter()):
        faults.append("the manifest sets activeCodePage")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--version", help="the version the version resource must state")
    parser.add_argument("--more", action="append", default=[], metavar="NAME=TEMPLATE",
                        help="the program NAME also holds what TEMPLATE names")
    parser.add_argument("exe", nargs="+")
    args = parser.parse_args()
    more = dict(item.split("=", 1) for item in args.more)
    passed = failed = 0
    for exe in args.exe:
        try:
            pe = pefile.PE(exe)
        except (OSError, pefile.PEFormatError) as error:
            print(f"FAILED: {exe}: cannot be read as a Windows program: {error}")
            failed += 3
            continue
        resources = read_resources(pe)
        checks = [("icon", icon_faults(resources)),
                  ("version", version_faults(pe, resources, exe, args.version)),
                  ("manifest", manifest_faults(resources))]
        if os.path.basename(exe) in more:
            checks.append(("more", more_faults(resources, more[os.path.basename(exe)])))
        for what, faults in checks:
            if faults:
                failed += 1
                for fault in faults:
                    print(f"FAILED: {exe}: {what}: {fault}")
            else:
                passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
