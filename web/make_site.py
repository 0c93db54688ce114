"""Writes the static site of the browser build: a page per program from
program.html, the programs' .js and .wasm beside it, the font collection
they draw text with, and index.html with a picture of each program's first
screen drawn by the native snapshot tool, which also tells the programs,
their titles and sizes (`snapshot --list`).

    make_site.py --programs DIR --snapshot TOOL --fonts FONTS.ttc --templates DIR --out DIR
"""

import argparse
import html
import os
import shutil
import subprocess


def programs(snapshot):
    """(name, title, width, height) of each program, in the registry's order."""
    listed = subprocess.run([snapshot, "--list"], check=True, capture_output=True, encoding="latin-1").stdout
    found = []
    for line in listed.splitlines():
        name, title, width, height, _ = line.split("\t")
        found.append((name, title, int(width), int(height)))
    return found


def fill(template, values):
    for name, value in values.items():
        template = template.replace("@%s@" % name, value)
    return template


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--programs", required=True, help="folder of PROGRAM.js and PROGRAM.wasm")
    parser.add_argument("--snapshot", required=True, help="the native snapshot tool")
    parser.add_argument("--fonts", required=True, help="the font collection (make_fonts.py)")
    parser.add_argument("--templates", required=True, help="the folder of this script")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.templates, "program.html"), encoding="utf-8") as f:
        page = f.read()
    with open(os.path.join(args.templates, "index.html"), encoding="utf-8") as f:
        index = f.read()
    for name in ("page.js", "style.css"):
        shutil.copyfile(os.path.join(args.templates, name), os.path.join(args.out, name))
    shutil.copyfile(args.fonts, os.path.join(args.out, "fonts.ttc"))

    entries = []
    for program, title, width, height in programs(args.snapshot):
        for suffix in (".js", ".wasm"):
            shutil.copyfile(os.path.join(args.programs, program + suffix),
                            os.path.join(args.out, program + suffix))
        subprocess.run([args.snapshot, program, "-o", os.path.join(args.out, program + ".png")], check=True)
        title = html.escape(title)
        with open(os.path.join(args.out, program + ".html"), "w", encoding="utf-8") as f:
            f.write(fill(page, {"TITLE": title, "PROGRAM": program,
                                "WIDTH": str(width), "HEIGHT": str(height)}))
        entries.append('<li><a href="%s.html"><img src="%s.png" alt="%s">%s<br><code>%s</code></a></li>'
                       % (program, program, title, title, program))
    with open(os.path.join(args.out, "index.html"), "w", encoding="utf-8") as f:
        f.write(fill(index, {"PROGRAMS": "\n".join(entries)}))


if __name__ == "__main__":
    main()
