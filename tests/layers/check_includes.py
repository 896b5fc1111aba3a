#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that includes between the source folders run one way only.

Usage: check_includes.py SRC_DIR core|report|gui|cli

src/core is standard C++ and includes nothing of ours outside src/core, and
nothing of Qt. src/report (the chart painter and the PDF writer) includes the
core and Qt Gui, never Qt Widgets nor the window's code. src/cli includes the
core and the headers of src/report that hold no Qt, never a Qt header or the
window's code. Each folder of src/gui has a rank; a file may include headers of
its own folder, of src/core, of src/report, and of gui folders of a lower rank.
Prints every include that breaks the order and fails if there is one.
"""
import pathlib
import re
import sys

# Lower ranks are nearer the bottom: the desktop seam, then the building
# blocks, then what the pages and the frame share, the pages, the frame.
GUI_RANKS = {
    "platform": 0,
    "widgets": 1,
    "chart": 1,
    "entry": 1,
    "config": 1,
    "plot": 2,
    "results": 2,
    "about": 2,
    "pages": 3,
    "calibration": 3,
    "assessment": 3,
    "interlab": 3,
    "window": 4,
}

# Headers of Qt Widgets the report library might reach for by their short
# names; Qt Gui's are fine there.
WIDGET_HEADERS = {"QApplication", "QWidget", "QLabel", "QDialog", "QMessageBox", "QFileDialog",
                  "QMainWindow", "QPushButton", "QLineEdit", "QTableWidget", "QTableView",
                  "QComboBox", "QCheckBox", "QSpinBox", "QScrollArea", "QLayout", "QBoxLayout",
                  "QGridLayout", "QVBoxLayout", "QHBoxLayout", "QStyle", "QToolTip"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def problems(src: pathlib.Path, layer_checked: str):
    for path in sorted((src / layer_checked).rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        parts = path.relative_to(src).parts
        layer = parts[0]
        folder = parts[1] if len(parts) > 2 else None
        for bracket, target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            where = f"{path.relative_to(src.parent)}: includes {target}"
            if layer == "cli":
                if bracket == "<" and target.startswith("Q"):
                    yield where + " (the command line knows nothing of Qt)"
                elif bracket == '"' and target.startswith("gui/"):
                    yield where + " (the command line includes no window code)"
                elif bracket == '"' and target.startswith("report/"):
                    header = src / target
                    included = INCLUDE.findall(header.read_text(encoding="utf-8")) \
                        if header.is_file() else []
                    if any(b == "<" and t.startswith("Q") for b, t in included):
                        yield where + " (a report header the command line includes holds Qt)"
                continue
            if layer == "report":
                if bracket == "<" and target.startswith("QtWidgets"):
                    yield where + " (the report library knows nothing of the widgets)"
                elif bracket == "<" and target.startswith("Q") and target in WIDGET_HEADERS:
                    yield where + " (the report library knows nothing of the widgets)"
                elif bracket == '"' and not target.startswith(("core/", "report/")):
                    yield where + " (the report library includes only the core and itself)"
                continue
            if layer == "core":
                if bracket == "<" and target.startswith("Q"):
                    yield where + " (the core knows nothing of Qt)"
                elif bracket == '"' and not target.startswith("core/"):
                    yield where + " (the core includes only the core)"
                continue
            if bracket != '"' or not target.startswith("gui/"):
                continue
            if layer != "gui":
                continue
            other = target.split("/")[1]
            if folder is None or folder == other:
                continue
            if folder not in GUI_RANKS or other not in GUI_RANKS:
                yield where + f" (folder {folder if folder not in GUI_RANKS else other} has no rank)"
            elif GUI_RANKS[other] >= GUI_RANKS[folder]:
                yield where + f" ({folder} may not include {other})"


def main() -> int:
    if len(sys.argv) != 3 or sys.argv[2] not in ("core", "report", "gui", "cli"):
        print("usage: check_includes.py SRC_DIR core|report|gui|cli", file=sys.stderr)
        return 2
    found = list(problems(pathlib.Path(sys.argv[1]), sys.argv[2]))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
