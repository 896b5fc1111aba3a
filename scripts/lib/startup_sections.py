# SPDX-License-Identifier: GPL-3.0-or-later
"""Lists the code sections of the functions a callgrind profile saw run in one program.

usage: startup_sections.py PROFILE PROGRAM OBJECT...

PROFILE is a callgrind dump written with --demangle=no; PROGRAM the executable it profiled;
OBJECT the object files and archives it was linked from, compiled with -ffunction-sections.
Prints one section name per line, in the order the profile first names the functions, for the
linker's --section-ordering-file.
"""
import re
import subprocess
import sys


def run_functions(profile, program):
    """The mangled names of the functions of PROGRAM that ran, in the profile's order."""
    objects, functions = {}, {}
    current_object = None
    names, seen = [], set()

    def define(table, text):
        match = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not match:
            return text
        if match.group(2) is not None:
            table[match.group(1)] = match.group(2)
        return table[match.group(1)]

    with open(profile, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line.startswith("ob="):
                current_object = define(objects, line[3:])
            elif line.startswith("cob="):
                define(objects, line[4:])
            elif line.startswith("cfn="):
                define(functions, line[4:])
            elif line.startswith("fn="):
                name = define(functions, line[3:])
                # A recursive call is named with a quote and its depth.
                name = re.sub(r"'\d+$", "", name)
                if current_object == program and name not in seen:
                    seen.add(name)
                    names.append(name)
    return names


def section_of_symbols(objects):
    """Each defined function symbol's code section in the objects."""
    table = subprocess.run(["objdump", "-t", *objects], capture_output=True, text=True,
                           check=True).stdout
    sections = {}
    for line in table.splitlines():
        # value, flags..., section, size, [visibility,] name
        fields = [field for field in line.split()
                  if field not in (".hidden", ".protected", ".internal")]
        if len(fields) >= 5 and fields[-3].startswith(".text"):
            sections.setdefault(fields[-1], fields[-3])
    return sections


def main():
    profile, program, objects = sys.argv[1], sys.argv[2], sys.argv[3:]
    sections = section_of_symbols(objects)
    listed = set()
    for name in run_functions(profile, program):
        section = sections.get(name)
        # A function without a section of its own (the program's entry code, or one compiled
        # without -ffunction-sections) cannot be moved.
        if section and section != ".text" and section not in listed:
            listed.add(section)
            print(section)


if __name__ == "__main__":
    main()
