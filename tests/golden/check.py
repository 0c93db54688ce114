"""The recorded pictures and call traces of the programs: each line of
scenarios.tsv is a program, the snapshot tool's options for one run of it
(keys, frames, mouse), and the SHA-256 of the run's call trace and of its
picture. A change that moves code around must leave every one of them as
recorded.

    check.py --snapshot TOOL [--out DIR]    compare; exit 1 on any difference
    check.py --snapshot TOOL --record       write the hashes of this build

On a difference the run's trace and picture are left in DIR (default a
temporary folder) to compare with those of the previous build.
"""

import argparse
import concurrent.futures
import hashlib
import os
import shlex
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "scenarios.tsv")


def read_table():
    rows = []
    with open(TABLE, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.rstrip("\n").split("\t")
            if len(fields) not in (2, 4):
                sys.exit("%s:%d: expected 2 or 4 fields, found %d" % (TABLE, number, len(fields)))
            rows.append(fields + [None] * (4 - len(fields)))
    return rows


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def run(snapshot, scratch, index, program, options):
    trace = os.path.join(scratch, "%03d-%s.trace" % (index, program))
    picture = os.path.join(scratch, "%03d-%s.ppm" % (index, program))
    command = [snapshot, program, *shlex.split(options), "--trace", trace, "-o", picture]
    done = subprocess.run(command, capture_output=True, timeout=300)
    if done.returncode != 0:
        return None, None, "status %d: %s" % (done.returncode, done.stderr.decode(errors="replace").strip())
    return sha256(trace), sha256(picture), None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--snapshot", required=True)
    parser.add_argument("--out", help="where to leave the runs that differ")
    parser.add_argument("--record", action="store_true")
    args = parser.parse_args()

    rows = read_table()
    scratch = args.out or tempfile.mkdtemp(prefix="golden-")
    os.makedirs(scratch, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        results = list(pool.map(lambda item: run(args.snapshot, scratch, item[0], item[1][0], item[1][1]),
                                enumerate(rows)))

    failures = []
    for index, ((program, options, trace_hash, picture_hash), (trace, picture, error)) in enumerate(
            zip(rows, results)):
        where = "%s %s (line %d)" % (program, options, index + 1)
        if error:
            failures.append("%s: %s" % (where, error))
        elif args.record:
            rows[index] = [program, options, trace, picture]
        elif trace_hash is None:
            failures.append("%s: no recorded hashes" % where)
        else:
            if trace != trace_hash:
                failures.append("%s: the call trace differs (%03d-%s.trace)" % (where, index, program))
            if picture != picture_hash:
                failures.append("%s: the picture differs (%03d-%s.ppm)" % (where, index, program))
            if trace == trace_hash and picture == picture_hash:
                for suffix in ("trace", "ppm"):
                    os.remove(os.path.join(scratch, "%03d-%s.%s" % (index, program, suffix)))

    if failures:
        print("\n".join(failures))
        print("%d of %d runs differ; their traces and pictures are in %s" % (len(failures), len(rows), scratch))
        return 1
    if args.record:
        with open(TABLE, "w", encoding="utf-8") as f:
            for row in rows:
                f.write("\t".join(row) + "\n")
        print("recorded %d runs in %s" % (len(rows), TABLE))
    else:
        print("all %d runs as recorded" % len(rows))
    if not args.out:
        for name in os.listdir(scratch):
            os.remove(os.path.join(scratch, name))
        os.rmdir(scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main())
