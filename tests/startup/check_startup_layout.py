# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the program's start-up code stands together, as the start-up list asks.

usage: check_startup_layout.py PROGRAM SECTION-LIST

The linker places the code sections named in the list side by side. This fails when they are
scattered (the list was not applied) or when much of the list names code the program no longer
has (the list is out of date: scripts/startup-sections.sh writes it anew).
"""
import subprocess
import sys

# Share of the list that must still name code of the program.
LEAST_FOUND = 0.8
# Room between the functions for their alignment.
SLACK = 1.5

PREFIXES = (".text.startup.", ".text.hot.", ".text.unlikely.", ".text.")


def symbol_of(section):
    for prefix in PREFIXES:
        if section.startswith(prefix):
            return section[len(prefix):]
    return None


def main():
    program, listing = sys.argv[1], sys.argv[2]
    with open(listing, encoding="utf-8") as lines:
        wanted = [symbol_of(line.strip()) for line in lines if line.strip()]
    wanted = [name for name in wanted if name]
    if not wanted:
        sys.exit("%s lists no sections" % listing)

    table = subprocess.run(["nm", "-S", "--defined-only", program], capture_output=True,
                           text=True, check=True).stdout
    placed = {}
    for line in table.splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[2] in "tTwW":
            placed[fields[3]] = (int(fields[0], 16), int(fields[1], 16))

    found = [placed[name] for name in wanted if name in placed]
    share = len(found) / len(wanted)
    if share < LEAST_FOUND:
        sys.exit("only %d of the %d start-up functions listed in %s are in %s: the list is out of "
                 "date; run scripts/startup-sections.sh" % (len(found), len(wanted), listing,
                                                            program))
    start = min(address for address, _ in found)
    end = max(address + size for address, size in found)
    total = sum(size for _, size in found)
    if end - start > total * SLACK + 4096:
        sys.exit("the %d start-up functions (%d bytes) are spread over %d bytes of %s: the list "
                 "was not applied" % (len(found), total, end - start, program))
    print("%d of %d start-up functions, %d bytes, stand within %d bytes" %
          (len(found), len(wanted), total, end - start))


if __name__ == "__main__":
    main()
