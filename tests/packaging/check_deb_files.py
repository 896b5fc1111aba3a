#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""check_deb_files.py SCRATCH 16,22,...

Unpacks the package that build_deb.sh left in SCRATCH with dpkg -x into
SCRATCH/root and checks that it holds exactly the files a Debian desktop
program puts in their standard places, with the right modes, the compressed
ones compressed reproducibly, and that its relations name what the programs
need and nothing else."""

import glob
import gzip
import os
import stat
import subprocess
import sys

ID = "org.karvela.Karvela"
DOC = "usr/share/doc/karvela"
HELP = "usr/share/karvela/help/programs/tarnlib/karvela"
# The multiarch triplet of the private library folder, as dpkg names it.
ARCH = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True,
                      text=True, check=True).stdout.strip()


def expected_files(sizes):
    files = {
        "usr/bin/karvela": 0o755,
        "usr/bin/karvela-cli": 0o755,
        f"usr/lib/{ARCH}/karvela/libkarvela-report.so": 0o644,
        f"usr/share/applications/{ID}.desktop": 0o644,
        f"usr/share/metainfo/{ID}.metainfo.xml": 0o644,
        f"usr/share/mime/packages/{ID}.xml": 0o644,
        f"usr/share/icons/hicolor/scalable/apps/{ID}.svg": 0o644,
        "usr/share/man/man1/karvela.1.gz": 0o644,
        "usr/share/man/man1/karvela-cli.1.gz": 0o644,
        f"{DOC}/copyright": 0o644,
        f"{DOC}/changelog.gz": 0o644,
        f"{HELP}/index.html": 0o644,
        f"{HELP}/indexe.html": 0o644,
    }
    for size in sizes:
        files[f"usr/share/icons/hicolor/{size}x{size}/apps/{ID}.png"] = 0o644
    return files


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def field(deb, name):
    return subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True, text=True,
                          check=True).stdout.strip()


def main(scratch, sizes):
    deb = glob.glob(os.path.join(scratch, "*.deb"))[0]
    root = os.path.join(scratch, "root")
    subprocess.run(["rm", "-rf", root], check=True)
    subprocess.run(["dpkg", "-x", deb, root], check=True)
    faults = []

    found = {}
    for folder, dirs, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = stat.S_IMODE(os.lstat(path).st_mode)
        for name in dirs:
            mode = stat.S_IMODE(os.lstat(os.path.join(folder, name)).st_mode)
            if mode != 0o755:
                faults.append(f"{os.path.relpath(os.path.join(folder, name), root)}/: mode {mode:o}")
    expected = expected_files(sizes)
    for path in sorted(expected.keys() - found.keys()):
        faults.append(f"missing: /{path}")
    for path in sorted(found.keys() - expected.keys()):
        faults.append(f"not in a place of its own: /{path}")
    for path in sorted(expected.keys() & found.keys()):
        if found[path] != expected[path]:
            faults.append(f"/{path}: mode {found[path]:o}, not {expected[path]:o}")
        full = os.path.join(root, path)
        if path.endswith(".gz"):
            with open(full, "rb") as f:
                header = f.read(10)
            # gzip -n: no name (FLG bit 3) and no time (MTIME zero).
            if header[:2] != b"\x1f\x8b" or header[3] & 0x08 or header[4:8] != b"\0\0\0\0":
                faults.append(f"/{path}: not compressed with gzip -n")
            else:
                gzip.decompress(open(full, "rb").read())
        if path.endswith(".png"):
            size = path.split("/")[4].split("x")
            if png_size(full) != (int(size[0]), int(size[1])):
                faults.append(f"/{path}: a picture of {png_size(full)} pixels")
    with open(os.path.join(root, DOC, "copyright"), encoding="utf-8") as f:
        copyright = f.read()
    if not copyright.startswith("Format: https://www.debian.org/doc/packaging-manuals/"
                                "copyright-format/1.0/") or \
            "/usr/share/common-licenses/GPL-3" not in copyright:
        faults.append(f"/{DOC}/copyright: not a machine-readable copyright pointing to GPL-3")

    depends = [d.strip().split()[0] for d in field(deb, "Depends").split(",")]
    # From dpkg-shlibdeps: the window and the command line's report library
    # link Qt Gui, the window Widgets too (Qt Concurrent is used through its
    # headers only). Help pages open through xdg-open, the one opener looked
    # for by name.
    for package in ["libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                    "fonts-dejavu-core"]:
        if package not in depends:
            faults.append(f"Depends lacks {package}: {depends}")
    for package in ["sensible-utils", "qt6-qpa-plugins"]:
        if package in depends:
            faults.append(f"Depends names {package}, which nothing needs")
    if field(deb, "Recommends") != "xdg-utils":
        faults.append(f"Recommends is '{field(deb, 'Recommends')}', not xdg-utils")

    for fault in faults:
        print(fault)
    print(f"{len(found)} files checked in {os.path.basename(deb)}")
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2].split(",")))
