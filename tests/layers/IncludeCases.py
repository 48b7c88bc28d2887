#!/usr/bin/env python3
"""Shows that scripts/app_includes.py stops what docs/layers.md forbids: each case adds one include
to the real tree (--include) and expects exit code 1 with the finding's line. Exits 1 when a case
passes unnoticed or names the wrong finding."""
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
SCRIPT = ROOT / "scripts" / "app_includes.py"

# name, the include added (file=header), the finding expected in the output
CASES = [
    ("controls into app/main",
     "controls/forms/KqvForm.cpp=app/main/am_Main.h",
     r"^Library order: quendrel_controls does not link quendrel_app: controls/forms/KqvForm\.cpp: "
     r'#include "app/main/am_Main\.h"$'),
    ("between two app/ folders the table does not allow",
     "app/artikel/artikel.cpp=app/adressen/adressen.h",
     r"^Folder table: app/artikel may not include app/adressen \(docs/layers\.md\): app/artikel/artikel\.cpp: "
     r'#include "app/adressen/adressen\.h"$'),
    ("headless library into a window folder",
     "app/data/printing/DruckLauf.cpp=app/druckwizard/dDruckVorlageWizard.h",
     r"^Library order: quendrel_app_data does not link quendrel_app: app/data/printing/DruckLauf\.cpp: "
     r'#include "app/druckwizard/dDruckVorlageWizard\.h"$'),
]


def main():
    failed = 0
    for name, include, expected in CASES:
        run = subprocess.run([sys.executable, str(SCRIPT), "--include", include], capture_output=True, text=True)
        ok = run.returncode == 1 and re.search(expected, run.stdout, re.M)
        print(f"{'ok    ' if ok else 'FAILED'} {name}: exit {run.returncode}")
        if not ok:
            print(run.stdout + run.stderr)
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
