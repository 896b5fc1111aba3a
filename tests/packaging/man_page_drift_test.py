#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""man_page_drift_test.py PROGRAM PAGE.1 SCRATCH

The man page check on the real page passes, and on copies of it that have
drifted from the program's --help, one way each, it fails and names the fault."""

import os
import subprocess
import sys

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_man_page.py")

# (what drifted, text of the page, its replacement, what the check must say)
DRIFTS = [
    ("a description reworded",
     "lq (the default) or linear\n", "lq (the default), or linear\n",
     "'--model MODEL' is not described as the help says"),
    ("an option left out",
     ".TP\n.B \\-\\-smoker\na smoker's background\n", "",
     "'--smoker' is not in the page"),
    ("an option the program does not have",
     ".SH SEE ALSO\n", ".PP\nkarvela\\-cli fit \\-\\-robust counts.csv\n.SH SEE ALSO\n",
     "--robust: the page names an option"),
    ("an option's argument renamed",
     '.BI \\-\\-cells " N1"\n', '.BI \\-\\-cells " N"\n',
     "'--cells N1' is not in the page"),
    ("a required option not said to be required",
     "the cells to be scored (required)\n", "the cells to be scored\n",
     "'--cells N1' is not said to be required"),
    ("a command's subsection renamed",
     '.SS "karvela\\-cli limits"\n', '.SS "karvela\\-cli screen"\n',
     "'karvela-cli screen': karvela-cli has no such command"),
    ("a command described differently",
     "estimate the doses of the cases in a file.\n", "estimate doses.\n",
     "karvela-cli estimate: the subsection does not start with"),
    ("a page man warns about",
     ".SH EXIT STATUS\n", ".SH EXIT STATUS\n.XX\n",
     "man: "),
]


def check(page):
    return subprocess.run([sys.executable, CHECK, sys.argv[1], page], capture_output=True,
                          text=True)


def main():
    program, page, scratch = sys.argv[1:4]
    with open(page, encoding="utf-8") as f:
        text = f.read()
    os.makedirs(scratch, exist_ok=True)
    copy = os.path.join(scratch, os.path.basename(page))
    failures = []
    done = check(page)
    if done.returncode != 0:
        failures.append(f"the page itself: {done.stdout}{done.stderr}")
    for what, old, new, expected in DRIFTS:
        if text.count(old) != 1:
            failures.append(f"{what}: the page no longer holds {old!r} once; update this table")
            continue
        with open(copy, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new))
        done = check(copy)
        if done.returncode != 1 or expected not in done.stdout:
            failures.append(f"{what}: status {done.returncode}, said: {done.stdout}{done.stderr}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
