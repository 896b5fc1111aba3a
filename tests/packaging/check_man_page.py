#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a manual page against the program's own --help.

    check_man_page.py PROGRAM PAGE.1

Every option, argument and command that `PROGRAM --help` lists (and, for each
command, `PROGRAM COMMAND --help`) must be in the page, under the same names and
with the same words: an entry of the help's "Options:" is looked for in the
page's OPTIONS section, of "Arguments:" or "Positionals:" in ARGUMENTS, and a
command of "Subcommands:" is a subsection of COMMANDS titled "PROGRAM COMMAND"
that starts with the command's line of help and lists the command's own options.
An entry is "TERM  DESCRIPTION" in the help and a tagged paragraph in the page,
whose tag is the term (names joined by ", ") and whose text starts with the
description; an option the help marks REQUIRED is said to be required right
after it. Every option the page names, anywhere, must be one the program has,
and the page must render without a warning from man.
"""

import os
import re
import subprocess
import sys

HELP_SECTIONS = {"Options": "OPTIONS", "Arguments": "ARGUMENTS", "Positionals": "ARGUMENTS"}
# A long option, or a lone letter after one dash; -platform (Qt's) is neither.
OPTION_WORD = re.compile(r"(?<![\w-])(--[a-z0-9][\w-]*|-[a-zA-Z])(?![\w-])")


def run_help(program, command):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    args = [program] + ([command] if command else []) + ["--help"]
    done = subprocess.run(args, capture_output=True, text=True, env=env, timeout=60)
    if done.returncode != 0:
        sys.exit(f"{' '.join(args)} ended with status {done.returncode}: {done.stderr}")
    return done.stdout


def normalized(text):
    return " ".join(text.split())


def parse_help(text):
    """{heading: [(term, description, required)]} of the help's indented lists."""
    lines = text.splitlines()
    # The descriptions start in one column; a term as wide as that column is
    # followed by a single space only.
    gaps = [m.end() for line in lines if (m := re.match(r"  \S.*?\s{2,}(?=\S)", line))]
    column = max(set(gaps), key=gaps.count) if gaps else 0
    sections, entries = {}, None
    for line in lines:
        heading = re.fullmatch(r"([A-Z][A-Za-z ]*):", line)
        if heading:
            entries = sections.setdefault(heading.group(1), [])
        elif not line.strip() or not line.startswith(" "):
            entries = None
        elif entries is not None:
            indent = len(line) - len(line.lstrip())
            if indent <= 2:
                parts = re.split(r"\s{2,}", line.strip(), maxsplit=1)
                if len(parts) == 1 and column and len(line) > column:
                    parts = [line[:column].strip(), line[column:].strip()]
                entries.append([parts[0], parts[1] if len(parts) > 1 else ""])
            elif entries:
                entries[-1][1] += " " + line.strip()
    result = {}
    for heading, found in sections.items():
        result[heading] = []
        for term, description in found:
            words = term.split()
            required = words[-1:] == ["REQUIRED"]
            result[heading].append(
                (tag(" ".join(words[:-1] if required else words)), normalized(description),
                 required))
    return result


def names_of(term):
    return [w.rstrip(",") for w in term.split() if w.startswith("-")]


def tag(term):
    """The term as a page's tag shows it: "-o,--output FILE" -> "-o, --output FILE"."""
    words, names = term.split(), []
    while words and words[0].startswith("-"):
        names += [n for n in words.pop(0).split(",") if n]
    return " ".join(([", ".join(names)] if names else []) + words)


def render(page):
    """The page as plain text, one line per paragraph, and man's warnings."""
    text = subprocess.run(
        ["groff", "-man", "-k", "-Tascii", "-P-b", "-P-o", "-P-u", "-rLL=3000n", "-rHY=0", page],
        capture_output=True, text=True, check=True).stdout
    env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
    warnings = subprocess.run(
        ["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
        capture_output=True, text=True, env=env).stderr
    return text, warnings


def page_sections(text):
    """{SECTION: text} and {(SECTION, subsection title): text}, whitespace collapsed."""
    sections, subsections = {}, {}
    section, subsection = None, None
    for line in text.splitlines()[1:-1]:  # without the running head and foot
        if re.match(r"\S", line):
            section, subsection = line.strip(), None
            sections.setdefault(section, "")
        elif re.match(r"   \S", line) and section:
            subsection = (section, normalized(line))
            subsections.setdefault(subsection, "")
        elif section:
            sections[section] += " " + line
            if subsection:
                subsections[subsection] += " " + line
    return ({k: normalized(v) for k, v in sections.items()},
            {k: normalized(v) for k, v in subsections.items()})


def check_entries(where, scope, entries, faults):
    for term, description, required in entries:
        entry = f" {term} {description}"
        if f" {term} " not in f" {scope} ":
            faults.append(f"{where}: '{term}' is not in the page")
        elif entry not in f" {scope}":
            faults.append(f"{where}: '{term}' is not described as the help says: '{description}'")
        elif required and term.startswith("-") and not re.search(
                re.escape(entry) + r"[\s.,;(]*required", f" {scope}", re.IGNORECASE):
            faults.append(f"{where}: '{term}' is not said to be required")


def main(argv):
    if len(argv) == 3:
        program, page = argv[1], argv[2]
        helps = {"": run_help(program, "")}
    else:
        sys.exit(__doc__)
    top = parse_help(helps[""])
    commands = [term for term, _, _ in top.get("Subcommands", [])]
    for command in commands:
        helps[command] = run_help(program, command)

    text, warnings = render(page)
    sections, subsections = page_sections(text)
    name = os.path.basename(page).rsplit(".", 1)[0]
    faults = [f"man: {w}" for w in warnings.splitlines()]
    known = set()
    for command, help_text in helps.items():
        parsed = parse_help(help_text) if command else top
        for heading, entries in parsed.items():
            known.update(n for term, _, _ in entries for n in names_of(term))
            if heading == "Subcommands":
                continue
            if command:
                key = ("COMMANDS", f"{name} {command}")
                where, scope = f"{name} {command}", subsections.get(key)
            else:
                section = HELP_SECTIONS.get(heading, heading.upper())
                where, scope = f"{name} {section}", sections.get(section)
            if scope is None:
                faults.append(f"{where}: the page has no such section")
            else:
                check_entries(where, scope, entries, faults)
    for command, description, _ in top.get("Subcommands", []):
        body = subsections.get(("COMMANDS", f"{name} {command}"), "")
        if not body.startswith(description):
            faults.append(f"{name} {command}: the subsection does not start with '{description}'")
    for section, title in subsections:
        words = title.split()
        if section == "COMMANDS" and (len(words) != 2 or words[1] not in commands):
            faults.append(f"'{title}': {name} has no such command")
    for word in sorted(set(OPTION_WORD.findall(text)) - known):
        faults.append(f"{word}: the page names an option {name} does not have")

    for fault in faults:
        print(f"{page}: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
