#!/usr/bin/env python3
"""Writes the seeds of setup_resources and setup_archive into corpus/ (run once; the files
are committed). Each seed is a byte of the program's options, then the file."""
import hashlib
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# setup_resources: options 1 and 2 put the true digests in place.
FIX_BOTH = 3
# setup_archive: option 1 takes the inflated stream; 6 << 1 chunks of 1 MiB.
PLAIN = 1


def seed(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def resources(program, items, fix=True):
    """program, then the items' bytes, their index and the trailer; items are
    (type, number, mode, bytes)."""
    body = bytearray(program)
    index = bytearray()
    for kind, number, mode, data in items:
        offset = len(body)
        body += data
        index += struct.pack("<I", len(kind)) + kind.encode()
        index += struct.pack("<IIQQ", number, mode, offset, len(data))
        index += hashlib.sha256(data).digest() if fix else bytes(32)
    index_offset = len(body)
    body += index
    digest = hashlib.sha256(index).digest() if fix else bytes(32)
    body += b"ORVRES01" + struct.pack("<QQ", index_offset, len(index)) + digest
    return bytes(body)


def archive(records):
    """The inflated stream: records are ("dir", path, mode) or ("file", path, mode, bytes)."""
    plain = bytearray(b"ORVPKG01")
    files = [r for r in records if r[0] == "file"]
    plain += struct.pack("<QQ", len(files), sum(len(r[3]) for r in files))
    for record in records:
        path = record[1].encode()
        kind = 1 if record[0] == "dir" else 2
        plain += struct.pack("<BII", kind, record[2], len(path)) + path
        if kind == 2:
            plain += struct.pack("<Q", len(record[3])) + record[3]
    plain += b"\x00"
    return bytes(plain)


PROGRAM = b"\x7fELF\x02\x01\x01" + bytes(57) + b"the bootstrapper's own code"
TREE = archive([
    ("dir", "UISkin", 0o755),
    ("dir", "UISkin/images", 0o755),
    ("file", "UISkin/images/皮肤 图片_100%.png", 0o644, b"picture"),
    ("file", "Orvanemgr", 0o4755, b"\x7fELFclient"),
    ("file", "sdkconfig.ini", 0o666, b"[SDK]\nVersion=1.0\n"),
    ("dir", "empty", 0o1777),
])

# setup_resources
BOOT_LIST = b"129 libInstallEngine.so\n131 UISkin/setup skin.zip\n132 OrvanemgrSetup1\n"
seed("setup_resources", "bootstrapper", bytes([FIX_BOTH]) + resources(PROGRAM, [
    ("DUI_RESOURCE", 128, 0o644, BOOT_LIST),
    ("DUI_RESOURCE", 129, 0o755, b"library"),
    ("DUI_RESOURCE", 131, 0o644, b"PK\x05\x06" + bytes(18)),
    ("DUI_RESOURCE", 132, 0o755, b"package"),
    ("ORVANEMGR_INSTALL", 130, 0o755, b"\x7fELFinstaller"),
]))
seed("setup_resources", "package", bytes([FIX_BOTH]) + resources(PROGRAM, [
    ("SETUP_FILES", 1, 0o644, zlib.compress(TREE)),
]))
seed("setup_resources", "unsafe_list", bytes([FIX_BOTH]) + resources(PROGRAM, [
    ("DUI_RESOURCE", 128, 0o644, b"129 ../escaped\n129 /etc/escaped\n129 a//b\n129 OrvanemgrInstall\n"),
    ("DUI_RESOURCE", 129, 0o6777, b"x"),
    ("ORVANEMGR_INSTALL", 130, 0o755, b"i"),
]))
seed("setup_resources", "bad_digests", bytes([0]) + resources(PROGRAM, [
    ("DUI_RESOURCE", 128, 0o644, b"129 a\n"),
    ("DUI_RESOURCE", 129, 0o644, b"x"),
], fix=False))
seed("setup_resources", "no_resources", bytes([FIX_BOTH]) + PROGRAM)

# setup_archive
seed("setup_archive", "tree_plain", bytes([PLAIN | 6 << 1]) + TREE)
seed("setup_archive", "tree_deflated", bytes([2 << 1]) + zlib.compress(TREE))
seed("setup_archive", "traversal", bytes([PLAIN]) + archive([
    ("file", "../escaped", 0o644, b"x"),
]))
seed("setup_archive", "through_links", bytes([PLAIN | 3 << 1]) + archive([
    ("file", "outfile", 0o644, b"replaces the link"),
    ("dir", "out/inner", 0o755),
    ("file", "out/escaped", 0o644, b"x"),
    ("file", "loop/x", 0o644, b"x"),
]))
seed("setup_archive", "file_then_folder", bytes([PLAIN | 1 << 1]) + archive([
    ("file", "a", 0o644, b"file"),
    ("dir", "a/b", 0o755),
]))
seed("setup_archive", "temporary_name", bytes([PLAIN]) + archive([
    ("file", ".a.setup-1", 0o644, b"x"),
    ("file", "a", 0o644, b"y"),
]))
