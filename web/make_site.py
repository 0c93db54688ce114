"""Writes the static site of the browser build: a page per program of the
registry (programs.json: page title, size, kind, guide, on-screen keys) from
program.html, the programs' .js and .wasm beside it, the font collection
they draw text with, the recordings' GIF encoder (gif_encoder.js and .wasm,
run by gif_worker.js), and index.html with a picture of each program's first
screen drawn by the native snapshot tool; both pages start with head.html.
For use without a network and
installing: the web app manifest with icons of one program (its icon state
in the registry, drawn by the snapshot tool) and the service worker, whose
cache is named after the build. The fonts' licence is served beside their
collection. The pages' scripts and style sheet are served minified (esbuild):
a first visit waits for them, and their comments are for the source's reader.

    make_site.py --registry programs.json --programs DIR --snapshot TOOL --fonts FONTS.ttc
                 --fonts-license FILE --icon-program NAME --templates DIR --esbuild TOOL --out DIR
"""

import argparse
import hashlib
import html
import json
import os
import re
import shutil
import subprocess

APP_NAME = "Mecanisme"
INDEX_DESCRIPTION = ("Șase programe care arată cum lucrează mecanisme: un excavator, un motor, o locomotivă, "
                     "un braț articulat și roți dințate, desenate și mișcate în browser.")
FONTS_LICENSE = "OFL.txt"  # beside fonts.ttc, as the fonts' licence asks
ICON_SIZES = (192, 512)
# The headings of the on-screen key groups, in the order the page shows them.
KEY_GROUPS = (("command", "Comenzi"), ("editor", "În editorul unei piese"))


def programs(registry):
    """The registry's programs, in its order."""
    with open(registry, encoding="utf-8") as f:
        return json.load(f)["programs"]


def copy_minified(esbuild, source, target):
    """The script or style sheet `source` without its comments and spaces. The
    pages' scripts share their top-level names, which esbuild keeps for a
    plain script; the Romanian texts stay as written (UTF-8)."""
    subprocess.run([esbuild, source, "--minify", "--charset=utf8", "--log-level=warning",
                    "--outfile=" + target], check=True)


def write_icons(snapshot, entry, out):
    """The app's icons: the program in its icon state, as the desktop shows it."""
    icon = entry["icon"]
    state = ["--keys", icon["keys"]]
    if icon["frames"] > 0:
        state += ["--frames", str(icon["frames"])]
    if icon["mouse"]:
        state += ["--mouse", icon["mouse"]]
    for size in ICON_SIZES:
        subprocess.run([snapshot, entry["name"], *state, "--icon", str(size),
                        "-o", os.path.join(out, "icon-%d.png" % size)], check=True)


def write_manifest(out):
    manifest = {
        "name": APP_NAME,
        "short_name": APP_NAME,
        "lang": "ro",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": "#202020",
        "theme_color": "#202020",
        "icons": [{"src": "icon-%d.png" % size, "sizes": "%dx%d" % (size, size), "type": "image/png"}
                  for size in ICON_SIZES],
    }
    with open(os.path.join(out, "manifest.webmanifest"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")


def write_service_worker(template, out):
    """sw.js, caching every other file of the site (and the site's address
    itself, which serves index.html) in a cache named after their contents."""
    files = sorted(name for name in os.listdir(out)
                   if name != "sw.js" and os.path.isfile(os.path.join(out, name)))
    build = hashlib.sha256()
    for name in files:
        build.update(name.encode() + b"\0")
        with open(os.path.join(out, name), "rb") as f:
            build.update(hashlib.sha256(f.read()).digest())
    with open(template, encoding="utf-8") as f:
        worker = f.read()
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(fill(worker, {"CACHE": "mecanisme-" + build.hexdigest()[:16],
                              "FILES": json.dumps(["./"] + files)}))


def key_button(key):
    """One on-screen key: the key's name over what it does, from a label
    "KEY: MEANING". Its accessible name is the label, which starts with what
    the button shows; the space between the two keeps them apart as words
    wherever the button's text is read as a whole."""
    name, _, meaning = key["label"].partition(": ")
    return ('<button type="button" data-key="%s" data-group="%s" aria-label="%s">'
            '<kbd>%s</kbd> <span>%s</span></button>'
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
    parser.add_argument("--registry", required=True, help="the program registry, programs.json")
    parser.add_argument("--programs", required=True,
                        help="folder of PROGRAM.js and PROGRAM.wasm, and of gif_encoder.js and .wasm")
    parser.add_argument("--snapshot", required=True, help="the native snapshot tool")
    parser.add_argument("--fonts", required=True, help="the font collection (make_fonts.py)")
    parser.add_argument("--fonts-license", required=True, help="the fonts' licence (make_fonts.py)")
    parser.add_argument("--icon-program", required=True, help="the program whose icon is the app's")
    parser.add_argument("--templates", required=True, help="the folder of this script")
    parser.add_argument("--esbuild", required=True, help="esbuild, which minifies the scripts and style sheet")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.templates, "program.html"), encoding="utf-8") as f:
        page = f.read()
    with open(os.path.join(args.templates, "index.html"), encoding="utf-8") as f:
        index = f.read()
    # Every page's head (its @TITLE@ and @DESCRIPTION@ filled in with the page's).
    with open(os.path.join(args.templates, "head.html"), encoding="utf-8") as f:
        head = f.read().rstrip("\n")
    for name in ("address.js", "page.js", "state.js", "share.js", "recorder.js", "gif_worker.js", "style.css",
                 "offline.js"):
        copy_minified(args.esbuild, os.path.join(args.templates, name), os.path.join(args.out, name))
    for name in ("gif_encoder.js", "gif_encoder.wasm"):
        shutil.copyfile(os.path.join(args.programs, name), os.path.join(args.out, name))
    shutil.copyfile(args.fonts, os.path.join(args.out, "fonts.ttc"))
    shutil.copyfile(args.fonts_license, os.path.join(args.out, FONTS_LICENSE))

    entries = []
    registry = programs(args.registry)
    for entry in registry:
        program = entry["name"]
        for suffix in (".js", ".wasm"):
            shutil.copyfile(os.path.join(args.programs, program + suffix),
                            os.path.join(args.out, program + suffix))
        subprocess.run([args.snapshot, program, "-o", os.path.join(args.out, program + ".png")], check=True)
        title = html.escape(entry["page_title"])
        with open(os.path.join(args.out, program + ".html"), "w", encoding="utf-8") as f:
            f.write(fill(for_kind(page, entry["kind"]), {
                "HEAD": head, "DESCRIPTION": html.escape(entry["guide"]), "TITLE": title, "PROGRAM": program, "KIND": entry["kind"],
                "FOLLOWS_MOUSE": "true" if entry["follows_mouse"] else "false",
                "WIDTH": str(entry["width"]), "HEIGHT": str(entry["height"]),
                "GUIDE": html.escape(entry["guide"]), "KEYS": key_groups(entry["keys"])}))
        # The picture is the link's, whose words name it already; its size
        # holds its place while it loads.
        entries.append('<li><a href="%s.html"><img src="%s.png" width="%d" height="%d" alt="">%s<br>'
                       '<code>%s</code></a></li>' % (program, program, entry["width"], entry["height"], title, program))
    with open(os.path.join(args.out, "index.html"), "w", encoding="utf-8") as f:
        f.write(fill(index, {"HEAD": head, "DESCRIPTION": html.escape(INDEX_DESCRIPTION), "TITLE": APP_NAME,
                             "PROGRAMS": "\n".join(entries)}))
    write_icons(args.snapshot, next(entry for entry in registry if entry["name"] == args.icon_program), args.out)
    write_manifest(args.out)
    write_service_worker(os.path.join(args.templates, "sw.js"), args.out)


if __name__ == "__main__":
    main()
