"""Writes the static site of the browser build: a page per program from
program.html, the programs' .js and .wasm beside it, and index.html with a
picture of each program's first screen drawn by the native snapshot tool,
which also tells the programs and what their pages show (the program
registry, `snapshot --registry`: title, size, kind, guide, on-screen keys).

    make_site.py --programs DIR --snapshot TOOL --templates DIR --out DIR
"""

import argparse
import html
import json
import os
import re
import shutil
import subprocess

# The headings of the on-screen key groups, in the order the page shows them.
KEY_GROUPS = (("command", "Comenzi"), ("editor", "In editorul unei piese"))


def programs(snapshot):
    """The registry's programs, in its order."""
    listed = subprocess.run([snapshot, "--registry"], check=True, capture_output=True, encoding="utf-8").stdout
    return json.loads(listed)["programs"]


def key_button(key):
    """One on-screen key: the key's name over what it does, from a label
    "KEY: MEANING"."""
    name, _, meaning = key["label"].partition(": ")
    return ('<button type="button" tabindex="-1" data-key="%s" data-group="%s" aria-label="%s">'
            '<kbd>%s</kbd><span>%s</span></button>'
            % (html.escape(key["token"]), key["group"], html.escape(key["label"]),
               html.escape(name), html.escape(meaning)))


def key_groups(keys):
    sections = []
    for group, heading in KEY_GROUPS:
        buttons = [key_button(key) for key in keys if key["group"] == group]
        if buttons:
            sections.append('<section class="keys" data-group="%s">\n<h2>%s</h2>\n<div class="key-grid">\n%s\n</div>\n</section>'
                            % (group, heading, "\n".join(buttons)))
    return "\n".join(sections)


def for_kind(template, kind):
    """The page of one kind of program: what is marked for it between
    <!-- KIND --> and <!-- /KIND --> stays, what is marked for another goes."""
    def keep(match):
        return match.group(2) if match.group(1) == kind else ""
    return re.sub(r"<!-- (\w+) -->\n(.*?)<!-- /\1 -->\n", keep, template, flags=re.S)


def fill(template, values):
    for name, value in values.items():
        template = template.replace("@%s@" % name, value)
    return template


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--programs", required=True, help="folder of PROGRAM.js and PROGRAM.wasm")
    parser.add_argument("--snapshot", required=True, help="the native snapshot tool")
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

    entries = []
    for entry in programs(args.snapshot):
        program = entry["name"]
        for suffix in (".js", ".wasm"):
            shutil.copyfile(os.path.join(args.programs, program + suffix),
                            os.path.join(args.out, program + suffix))
        subprocess.run([args.snapshot, program, "-o", os.path.join(args.out, program + ".png")], check=True)
        title = html.escape(entry["title"])
        with open(os.path.join(args.out, program + ".html"), "w", encoding="utf-8") as f:
            f.write(fill(for_kind(page, entry["kind"]), {"TITLE": title, "PROGRAM": program, "KIND": entry["kind"],
                                "WIDTH": str(entry["width"]), "HEIGHT": str(entry["height"]),
                                "GUIDE": html.escape(entry["guide"]), "KEYS": key_groups(entry["keys"])}))
        entries.append('<li><a href="%s.html"><img src="%s.png" alt="%s">%s<br><code>%s</code></a></li>'
                       % (program, program, title, title, program))
    with open(os.path.join(args.out, "index.html"), "w", encoding="utf-8") as f:
        f.write(fill(index, {"PROGRAMS": "\n".join(entries)}))


if __name__ == "__main__":
    main()
