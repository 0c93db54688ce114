"""The texts each screen of the programs holds, as `snapshot --texts` lists
them: every text the picture shows, in reading order, exactly as drawn, and
none that the program has cleared or wiped away. Each row is a state (a
program and its keys, or an animation's frames) and the list expected there.

    texts_test.py --snapshot TOOL

Exit status 1 on any difference, each listed on a line of its own.
"""

import argparse
import os
import shlex
import subprocess
import sys
import tempfile

HELP_HEADER = [
    "TASTA            |        FUNCTIA INDEPLINITA",
    "_____________________________________________",
]
# The part editors' help: the header and its underline drawn at one place,
# the underline over the header's foot, and both still read.
EDITOR_HELP = HELP_HEADER + [
    "f,d,y-si-g-------|-muta pe ecran partea aleasa",
    "c----------------|-modifica culoarea partii alese",
    "s----------------|-modifica scara partii alese",
    "t----------------|-modifica tipul liniei",
]
GRAPH_LABELS = ["Forta [N]", "Presiunea [Barr]"]

CASES = [
    # cab_lift: the device alone holds no text; the masses panel appears
    # once a mass changes, the graph at g, each number wiped by a bar
    # before it is written again.
    ("cab_lift", "", []),
    ("cab_lift", "y", ["MASA TALERULUI:", "105", "MASA OMULUI:", "80"]),
    ("cab_lift", "y y t e e", ["MASA TALERULUI:", "105", "MASA OMULUI:", "70"]),
    ("cab_lift", "g", GRAPH_LABELS + [" 6668.504", "   58.008", "   87.000", "Cursa [mm]"]),
    ("cab_lift", "g p p p o", GRAPH_LABELS + [" 6826.295", "   59.380", "  107.000", "Cursa [mm]"]),
    ("cab_lift", "g y", GRAPH_LABELS + [" 6853.084", "   59.613", "   87.000", "Cursa [mm]",
                                        "MASA TALERULUI:", "105", "MASA OMULUI:", "80"]),
    ("cab_lift", "F1", HELP_HEADER + [
        "a----------------|-asambleaza partile componente",
        "d----------------|-dezasambleaza partile componente",
        "p-si-o-----------|-modifica cursa pistonului",
        "m-si-n-----------|-deplaseaza omul pe taler",
        "t-si-y-----------|-modifica masa talerului",
        "e-si-r-----------|-modifica masa omului",
        "g----------------|-graficul variatiei fortei si pres.",
        "1----------------|-modifica partea fixa",
        "2----------------|-modifica pistonul",
        "3----------------|-modifica partea mobila",
        "4----------------|-modifica cele patru bare imbinate",
        "5----------------|-modifica talerul",
        "6----------------|-modifica omul",
        "ESC--------------|-iese din program",
        "F1---------------|-genereaza informatiile curente",
        "Obs.:cercul alb continut in desen reprezinta",
        "    centrul de greutate al ansamblului om-taler",
    ]),
    ("cab_lift", "F1 x", []),
    ("cab_lift", "1 F1", EDITOR_HELP + [
        "ESC--------------|-se intoarce in programul principal",
        "F1---------------|-genereaza aceste informatii",
    ]),
    ("cab_lift", "y F1 x", []),  # the help's clear took the panel too
    # backhoe
    ("backhoe", "", []),
    ("backhoe", "F1", HELP_HEADER + [
        "a----------------|-asambleaza partile componente",
        "p,o,l,k,m,n------|-modifica cursele pistoanelor",
        "1,2,3,4,5,6,7,8--|-modifica partile componente",
        "t----------------|-excavator pe pneuri sau pe senile",
        "ESC--------------|-iese din program",
        "F1---------------|-genereaza informatiile curente",
        "F2---------------|-alte informatii",
    ]),
    ("backhoe", "1 F1", EDITOR_HELP + [
        "ESC--------------|-intoarcere in programul principal",
        "F1---------------|-genereaza aceste informatii",
    ]),
    ("backhoe", "F2", [
        "EXCAVATORUL CU LINGURA INTOARSA",
        "ECHIPAMENTUL SI CILINDRII",
        "PROGRAM DIDACTIC",
        "APASATI O TASTA",
    ]),
    ("backhoe", "F2 x", []),
    # loco_drive
    ("loco_drive", "", []),
    ("loco_drive", "F1", HELP_HEADER + [
        "a----------------|-asambleaza in pozitia Initiala",
        "p,o--------------|-modifica cursa pistonului",
        "1,2--------------|-modifica partile componente",
        "b----------------|-schimba orientarea masinii",
        "q,w--------------|-modifica unghiul de reprezentare",
        "z,x--------------|-modifica scara de reprezentare",
        "d,f,y,g----------|-modifica pozitia pe ecran",
        "ESC--------------|-iese din program",
        "F1---------------|-genereaza informatiile curente",
        "F2---------------|-alte informatii",
    ]),
    ("loco_drive", "1 F1", HELP_HEADER + [
        "f,d,y-si-g-------|-muta pe ecran partea aleasa",
        "c----------------|-modifica culoarea partii alese",
        "s----------------|-modifica Scara partii alese",
        "t----------------|-modifica tipul liniei",
        "ESC--------------|-intoarcere in programul principal",
        "F1---------------|-genereaza aceste informatii",
    ]),
    ("loco_drive", "F2", [
        'PROGRAMUL "ANGRENAJE LOCOMOTIVA"',
        "CILINDRU OSCILANT SI ROATA",
        "PROGRAM DIDACTIC",
        "APASATI O TASTA",
    ]),
    ("loco_drive", "F2 x", []),
    # The animations draw no text.
    ("ic_engine", "--frames 3", []),
    ("jointed_arm", "--frames 3 --mouse 300,150", []),
    ("gear_train", "--frames 40 --keys 'a a a'", []),
]


def listed_texts(snapshot, scratch, program, options):
    """The lines `snapshot --texts` writes, as Latin-1 text, or an error."""
    texts = os.path.join(scratch, "texts")
    command = [snapshot, program, *options, "--texts", texts, "-o", os.path.join(scratch, "picture.ppm")]
    done = subprocess.run(command, capture_output=True, timeout=120)
    if done.returncode != 0:
        return None, "status %d: %s" % (done.returncode, done.stderr.decode(errors="replace").strip())
    with open(texts, "rb") as f:
        return f.read().decode("latin-1").splitlines(), None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--snapshot", required=True)
    args = parser.parse_args()

    failures = []
    with tempfile.TemporaryDirectory(prefix="texts-") as scratch:
        for program, keys, expected in CASES:
            options = shlex.split(keys) if keys.startswith("--") else ["--keys", keys]
            got, error = listed_texts(args.snapshot, scratch, program, options)
            where = "%s %s" % (program, keys or "(start)")
            if error:
                failures.append("%s: %s" % (where, error))
            elif got != expected:
                failures.append("%s: listed %r, expected %r" % (where, got, expected))
    for failure in failures:
        print(failure)
    print("%d passed, %d failed" % (len(CASES) - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
