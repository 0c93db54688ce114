"""Every list of a program's keys against the others and against the
program itself. The keys are written four times: the program's help screens
(its own drawn text), the registry's `keys` (programs.json, the browser
page's on-screen keys, labelled in the help screens' words), the manual page
(NAME/NAME.6) and the README's key tables (these two in English).

    keys_test.py documents --source DIR
        the README's tables, each manual page's KEYS section and the registry
        name the same keys in each group: the command loop's, the part
        editor's
    keys_test.py program --source DIR --snapshot TOOL
        each key the registry labels acts when given where it can (the
        editor's keys inside the editor, o after a p): the picture changes
        or the program ends; and each key a help screen names has a label
        in that screen's group

Exit status 1 on any difference, each listed on a line of its own.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

GROUPS = ("command", "editor")

# How the program test drives each key-driven program: the key that opens
# its part editor, where the editor's keys act and its help is.
EDITOR_KEY = {"cab_lift": "1", "backhoe": "1", "loco_drive": "1"}
# (program, group, token): the keys given before it and after it, where a
# key does nothing from the start (shortening what starts at its shortest,
# reassembling what is assembled) or draws nothing itself: a digit opens a
# part's editor and ESC leaves it without a word, which shows in what f
# then moves.
KEYS_AROUND = {
    ("cab_lift", "command", "o"): ("p", ""),
    ("cab_lift", "command", "a"): ("d", ""),
    ("backhoe", "command", "a"): ("p", ""),
    ("loco_drive", "command", "a"): ("p", ""),
}
for program, parts in (("cab_lift", 6), ("backhoe", 8), ("loco_drive", 2)):
    for part in range(1, parts + 1):
        KEYS_AROUND[(program, "command", str(part))] = ("", "f")
    KEYS_AROUND[(program, "editor", "ESC")] = ("", "f")
# An animation runs this many frames with the keys given at the start.
ANIMATION_FRAMES = 3


def registry_programs(source):
    with open(os.path.join(source, "programs.json"), encoding="utf-8") as f:
        return json.load(f)["programs"]


def registry_keys(entry):
    """{group: [token, ...]} of the registry's labelled keys."""
    keys = {group: [] for group in GROUPS}
    for key in entry["keys"]:
        keys[key["group"]].append(key["token"])
    return keys


def expand(words):
    """Key tokens from a key cell's words: `1 to 6` is every digit between."""
    tokens = []
    i = 0
    while i < len(words):
        if words[i] == "to" and tokens and i + 1 < len(words):
            tokens += [str(n) for n in range(int(tokens[-1]) + 1, int(words[i + 1]) + 1)]
            i += 2
        else:
            tokens.append(words[i])
            i += 1
    return tokens


def key_words(text):
    """The key tokens of a key column, separated by " / " or ", ", with
    ranges ("1 to 6")."""
    return expand([word for word in re.split(r"\s*[/,]\s+|\s+", text.strip()) if word])


def readme_keys(readme):
    """{program: (text of its section, {group: [token, ...]})}: the key
    column of each "| key | action |" table of the program's section, the
    command loop's first and the part editor's after "In the part editor"."""
    programs = re.search(r"^## The programs\n(.*?)(?=^## |\Z)", readme, flags=re.M | re.S).group(1)
    sections = {}
    for body in re.split(r"^### ", programs, flags=re.M)[1:]:
        name = body.split(":", 1)[0].strip()
        keys = {group: [] for group in GROUPS}
        group = "command"
        in_table = False
        for line in body.splitlines():
            if line.startswith("In the part editor"):
                group = "editor"
            if not line.startswith("|"):
                in_table = False
            elif re.fullmatch(r"\| key \| action \|", line):
                in_table = True
            elif in_table and not line.startswith("|---"):
                keys[group] += key_words(line.split("|")[1])
        sections[name] = (body, keys)
    return sections


def manual_keys(page):
    """(text of the KEYS section, {group: [token, ...]}): the tag of each
    .TP item (".B F1", '.BR p " / " o', '.BR 1 " to " 6')."""
    section = re.search(r"^\.SH KEYS\n(.*?)(?=^\.SH |\Z)", page, flags=re.M | re.S).group(1)
    keys = {group: [] for group in GROUPS}
    group = "command"
    lines = section.splitlines()
    for i, line in enumerate(lines):
        if line.startswith(".SS In the part editor"):
            group = "editor"
        if line == ".TP" and i + 1 < len(lines):
            macro, _, rest = lines[i + 1].partition(" ")
            if macro in (".B", ".BR"):
                keys[group] += key_words(" ".join(shlex.split(rest)))
    return section, keys


def check_documents(source):
    problems = []
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        readme = readme_keys(f.read())
    for entry in registry_programs(source):
        name = entry["name"]
        with open(os.path.join(source, name, name + ".6"), encoding="utf-8") as f:
            manual_text, manual = manual_keys(f.read())
        readme_text, readme_table = readme.get(name, ("", {group: [] for group in GROUPS}))
        registry = registry_keys(entry)
        if entry["any_key_ends"]:
            # Nothing to list but that any key ends it; the page offers the end key.
            if registry != {"command": [entry["end_key"]], "editor": []}:
                problems.append("%s: the registry should label its end key alone, not %s" % (name, registry))
            for where, text in (("README", readme_text), ("manual page", manual_text)):
                if "Any key" not in text:
                    problems.append("%s: the %s does not say that any key ends it" % (name, where))
            continue
        for group in GROUPS:
            for where, tokens in (("registry", registry[group]), ("README", readme_table[group]),
                                  ("manual page", manual[group])):
                if len(set(tokens)) != len(tokens):
                    problems.append("%s: the %s lists a %s key twice: %s" % (name, where, group, tokens))
            expected = sorted(registry[group])
            for where, tokens in (("README", readme_table[group]), ("manual page", manual[group])):
                if sorted(tokens) != expected:
                    problems.append("%s, %s keys: the %s has %s, the registry %s"
                                    % (name, group, where, sorted(tokens), expected))
    return problems


# --- The programs ------------------------------------------------------------------


def joined(*keys):
    """Key token strings, the empty ones left out, as one."""
    return " ".join(filter(None, keys))


class Runs:
    """Runs of the snapshot tool, each remembered by its keys: its picture
    and its call trace."""

    def __init__(self, snapshot, scratch):
        self.snapshot = snapshot
        self.scratch = scratch
        self.done = {}

    def run(self, entry, tokens):
        key = (entry["name"], tokens)
        if key not in self.done:
            stem = os.path.join(self.scratch, "%d" % len(self.done))
            command = [self.snapshot, entry["name"], "--trace", stem + ".trace", "-o", stem + ".ppm"]
            if tokens:
                command += ["--keys", tokens]
            if entry["kind"] == "animation":
                command += ["--frames", str(ANIMATION_FRAMES)]
            subprocess.run(command, check=True, timeout=60)
            with open(stem + ".ppm", "rb") as f:
                picture = f.read()
            with open(stem + ".trace", encoding="latin-1") as f:
                calls = f.read().splitlines()
            self.done[key] = (picture, calls)
        return self.done[key]


def help_keys(calls):
    """The keys a help screen names: the column before "|" of its table,
    as "p-si-o" or "1,2,3" or "ESC"."""
    keys = []
    for call in calls:
        found = re.match(r'OutTextXY\(-?\d+, -?\d+, "(.*)"\)$', call)
        if not found or "|" not in found.group(1):
            continue
        column = found.group(1).split("|")[0].rstrip("- ")
        if column.startswith("TASTA"):
            continue
        keys += [key for key in re.split(r",|-si-", column) if key]
    return keys


def check_program(source, snapshot):
    problems = []
    with tempfile.TemporaryDirectory(prefix="keys-") as scratch:
        runs = Runs(snapshot, scratch)
        for entry in registry_programs(source):
            name = entry["name"]
            registry = registry_keys(entry)
            if registry["editor"] and name not in EDITOR_KEY:
                problems.append("%s: has editor keys; give EDITOR_KEY the key that opens its editor" % name)
                continue
            group_start = {"command": "", "editor": EDITOR_KEY.get(name, "")}

            # Each labelled key acts where it can.
            for group in GROUPS:
                for token in registry[group]:
                    before, after = KEYS_AROUND.get((name, group, token), ("", ""))
                    before = joined(group_start[group], before)
                    without, with_key = joined(before, after), joined(before, token, after)
                    picture, calls = runs.run(entry, without)
                    key_picture, key_calls = runs.run(entry, with_key)
                    ended = key_calls[-1:] == ["CloseGraph()"] and calls[-1:] != ["CloseGraph()"]
                    if key_picture == picture and not ended:
                        problems.append("%s: %s key %s: \"%s\" neither draws another picture than \"%s\""
                                        " nor ends the program" % (name, group, token, with_key, without))

            # Each help screen's single-code keys are labelled in its group.
            for group in GROUPS:
                if "F1" not in registry[group]:
                    continue
                named = help_keys(runs.run(entry, joined(group_start[group], "F1"))[1])
                if not named:
                    problems.append("%s: F1 shows no table of keys in the %s group" % (name, group))
                for key in named:
                    if key not in registry[group]:
                        problems.append("%s: the %s help screen names %s, which has no label"
                                        % (name, group, key))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=("documents", "program"))
    parser.add_argument("--source", required=True, help="the suite's root")
    parser.add_argument("--snapshot", help="the snapshot tool (for `program`)")
    args = parser.parse_args()
    if args.check == "documents":
        problems = check_documents(args.source)
    else:
        if not args.snapshot:
            parser.error("program needs --snapshot")
        problems = check_program(args.source, args.snapshot)
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
