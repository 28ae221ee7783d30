#!/usr/bin/env python3
"""Checks that the product's libraries include only downwards.

Every library folder has a rank (its layer, then its place inside the layer). A source file may
include headers of its own library and of libraries of a lower rank; siblings of the same rank do
not include each other. Outside gui/ and the platform's own implementations, no file includes a
Qt Widgets header: logic draws no windows. Tests, benchmarks, tools and the executables are not
checked. Prints every offending line and exits 1 when there is one.
"""
import os
import re
import sys

# (folder, rank): lower ranks are lower layers. A folder's subfolders are separate libraries only
# where they are listed.
LIBRARIES = [
    ("platform/core", (1, 0)),
    ("platform/linux", (1, 1)), ("platform/windows", (1, 1)),
    ("platform/qt", (1, 2)), ("platform/hid", (1, 2)), ("platform/gzip", (1, 0)),
    ("controller/device", (2, 0)), ("controller/reader", (2, 1)),
    ("recording/cycle", (2, 0)), ("recording/reports", (2, 1)),
    ("quality/format", (3, 0)), ("quality/analysis", (3, 1)), ("quality/qc", (3, 2)),
    ("quality/record", (3, 3)), ("quality/golden", (3, 4)), ("quality/advisor", (3, 4)),
    ("output/table_layout", (4, 0)), ("output/chart", (4, 0)), ("output/panel_texts", (4, 1)),
    ("output/export", (4, 1)),
    ("factory/cfx", (5, 0)), ("factory/outbox", (5, 0)), ("factory/amqp_link", (5, 1)),
    ("factory/publisher", (5, 2)),
    ("factory/cfx_reader", (5, 0)), ("factory/fleet_store", (5, 1)), ("factory/fleet_service", (5, 2)),
    ("archive/listing", (6, 0)), ("archive/spc", (6, 1)), ("archive/advice", (6, 1)), ("archive/report_tool", (6, 2)),
    ("gui/readable_table", (7, 0)), ("gui/chart_panel", (7, 0)),
    ("gui/judgement_view", (7, 1)), ("gui/lot_dialog", (7, 1)), ("gui/window_dialog", (7, 1)),
    ("gui/reports_dialog", (7, 1)), ("gui/reference_dialog", (7, 1)), ("gui/factory_dialog", (7, 1)),
    ("gui/analysis_dialog", (7, 2)), ("gui/spc_window", (7, 2)), ("gui/advisor_window", (7, 2)),
    ("gui/cycle_observer", (7, 0)),
    ("gui/report_commands", (7, 3)), ("gui/viewer", (7, 4)),
    ("gui/quality_items", (7, 4)), ("gui/statistics_item", (7, 4)), ("gui/reference_item", (7, 4)),
    ("gui/advisor_item", (7, 4)), ("gui/factory_link_item", (7, 4)), ("gui/storage_notices", (7, 4)),
    ("gui/main_window", (7, 5)),
]
LAYER_FOLDERS = {"platform", "controller", "recording", "quality", "output", "factory", "archive", "gui"}
WIDGET_FREE_EXEMPT = ("gui/", "platform/linux/", "platform/windows/", "platform/qt/")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def library_of(path):
    """The library folder a repository path belongs to, and its rank; None outside the layers."""
    for folder, rank in LIBRARIES:
        if path.startswith(folder + "/"):
            return folder, rank
    return None


def widget_headers():
    """The names of Qt Widgets' headers, from the installed Qt when it can be found."""
    names = set()
    for base in ("/usr/include/x86_64-linux-gnu/qt6/QtWidgets", "/usr/include/qt6/QtWidgets"):
        if os.path.isdir(base):
            names.update(f for f in os.listdir(base) if not f.endswith(".h") or f.startswith("q"))
    return names


def check(root):
    widgets = widget_headers()
    faults = []
    for top in sorted(LAYER_FOLDERS):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                own = library_of(path)
                if own is None:
                    faults.append(f"{path}: in no library of the layer table")
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        bracket, header = m.groups()
                        where = f"{path}:{number}: {line.strip()}"
                        if bracket == '"' and header.split("/")[0] in LAYER_FOLDERS:
                            target = library_of(header)
                            if target is None:
                                faults.append(f"{where}: includes a header outside every library")
                            elif target[0] != own[0] and target[1] >= own[1]:
                                faults.append(f"{where}: {own[0]} includes {target[0]}, which is not below it")
                        elif bracket == "<" and not path.startswith(WIDGET_FREE_EXEMPT):
                            header_name = header.split("/")[-1]
                            if header.startswith("QtWidgets/") or header_name in widgets:
                                faults.append(f"{where}: logic includes a Qt Widgets header")
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
