"""Writes the static site of the browser build: a page per program from
program.html, the programs' .js and .wasm beside it, the font collection
they draw text with, and index.html with a picture of each program's first
screen drawn by the native snapshot tool, which also tells the programs,
their titles and sizes (`snapshot --list`). For use without a network and
installing: the web app manifest with icons of one program (its icon state
in the registry, drawn by the snapshot tool) and the service worker, whose
cache is named after the build.

    make_site.py --programs DIR --snapshot TOOL --fonts FONTS.ttc --icon-program NAME
                 --templates DIR --out DIR
"""

import argparse
import hashlib
import html
import json
import os
import shutil
import subprocess

APP_NAME = "Mecanisme"
ICON_SIZES = (192, 512)


def programs(snapshot):
    """(name, title, width, height) of each program, in the registry's order."""
    listed = subprocess.run([snapshot, "--list"], check=True, capture_output=True, encoding="latin-1").stdout
    found = []
    for line in listed.splitlines():
        name, title, width, height, _ = line.split("\t")
        found.append((name, title, int(width), int(height)))
    return found


def write_icons(snapshot, program, out):
    """The app's icons: the program in its icon state, as the desktop shows it."""
    registry = json.loads(subprocess.run([snapshot, "--registry"], check=True, capture_output=True).stdout)
    icon = next(entry["icon"] for entry in registry["programs"] if entry["name"] == program)
    state = ["--keys", icon["keys"]]
    if icon["frames"] > 0:
        state += ["--frames", str(icon["frames"])]
    if icon["mouse"]:
        state += ["--mouse", icon["mouse"]]
    for size in ICON_SIZES:
        subprocess.run([snapshot, program, *state, "--icon", str(size),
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


def preloads(program, script):
    """Links that start the downloads the program's script makes (its
    WebAssembly, and the fonts if it draws text) while the page still loads
    the script itself."""
    fetched = [program + ".wasm"]
    if b"fonts.ttc" in script:
        fetched.append("fonts.ttc")
    return "\n".join('<link rel="preload" href="%s" as="fetch" crossorigin>' % name for name in fetched)


def fill(template, values):
    for name, value in values.items():
        template = template.replace("@%s@" % name, value)
    return template


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--programs", required=True, help="folder of PROGRAM.js and PROGRAM.wasm")
    parser.add_argument("--snapshot", required=True, help="the native snapshot tool")
    parser.add_argument("--fonts", required=True, help="the font collection (make_fonts.py)")
    parser.add_argument("--icon-program", required=True, help="the program whose icon is the app's")
    parser.add_argument("--templates", required=True, help="the folder of this script")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.templates, "program.html"), encoding="utf-8") as f:
        page = f.read()
    with open(os.path.join(args.templates, "index.html"), encoding="utf-8") as f:
        index = f.read()
    for name in ("page.js", "style.css", "offline.js"):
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
            with open(os.path.join(args.programs, program + ".js"), "rb") as script:
                links = preloads(program, script.read())
            f.write(fill(page, {"TITLE": title, "PROGRAM": program, "PRELOADS": links,
                                "WIDTH": str(width), "HEIGHT": str(height)}))
        entries.append('<li><a href="%s.html"><img src="%s.png" alt="%s">%s<br><code>%s</code></a></li>'
                       % (program, program, title, title, program))
    with open(os.path.join(args.out, "index.html"), "w", encoding="utf-8") as f:
        f.write(fill(index, {"PROGRAMS": "\n".join(entries)}))
    write_icons(args.snapshot, args.icon_program, args.out)
    write_manifest(args.out)
    write_service_worker(os.path.join(args.templates, "sw.js"), args.out)


if __name__ == "__main__":
    main()
