#!/usr/bin/env python3
"""A full run of each program, as built with SANITIZE=ON, in a real window on
a private Xvfb: real keys through every screen (the registry's tour), its end
key, and LeakSanitizer's report at the exit, which must be empty.

  window_leaks.py --bin DIR --suppressions FILE

The one leak that is left out (FILE) lies inside libdbus, which SDL starts
for its input methods and never shuts down: a single block allocated once.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
import harness  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--suppressions", required=True)
    options = parser.parse_args()
    failures = []
    with harness.Xvfb() as xvfb:
        xvfb.env["ASAN_OPTIONS"] = "detect_leaks=1"
        xvfb.env["LSAN_OPTIONS"] = "suppressions=" + os.path.abspath(options.suppressions)
        for number, (name, entry) in enumerate(harness.programs(options.bin).items()):
            keys = (entry["tour"]["keys"] + " " + entry["end_key"]).strip()
            try:
                program = harness.Program(xvfb, os.path.join(options.bin, name), entry["title"],
                                          close_tool=os.path.join(options.bin, "wm_close"))
                # A place the pointer has not been yet: the move must happen.
                program.move_mouse(100 + 37 * number, 80 + 23 * number)
                program.key_tokens(keys)
                status = program.wait_exit(30)
                report = program.stderr()
                harness.check(status == 0 and "Sanitizer" not in report,
                              "%s ended with status %d: %s" % (name, status, report))
                print("%s: no leak" % name)
            except harness.Failure as failure:
                failures.append(str(failure))
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
