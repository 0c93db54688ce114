"""The suite's Debian package, as an administrator and a teacher meet it.

    package_test.py build    --deb FILE --build DIR
    package_test.py contents --deb FILE --build DIR --source DIR --bin DIR --package NAME
                             --version VERSION --metainfo-id ID
    package_test.py install  --deb FILE --bin DIR --package NAME --metainfo-id ID
    package_test.py reproducible --deb FILE --source DIR --bin DIR

build:    makes the package with CPack from the build's install rules.
contents: lintian finds no error or warning and no hardening lacking, and
          hardening-check finds each program hardened; the AppStream metadata validates;
          the package holds exactly the files `cmake --install` puts under a
          prefix, byte for byte; its dependencies are the packages of the
          libraries the programs link and nothing of the build; each manual
          page renders without a warning and documents the program's window,
          its README keys and the exit status the program really gives.
install:  apt-get installs the package into this machine (as root; else it is
          unpacked into a temporary root), each program starts from /usr/bin
          under Xvfb and shows its window, and apt-get remove leaves none of
          its files behind.
reproducible: two copies of the checkout in different folders, built one
          after the other by different users with different umasks, time
          zones and file times (./run --deb, then the browser build), give
          the same package, byte for byte, and the same site; where they
          differ, diffoscope says how.

The programs are those of the registry, as the snapshot tool in --bin has it.
"""

import argparse
import hashlib
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "desktop"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "window"))
import harness  # noqa: E402
import install_test  # noqa: E402
from harness import Failure, check  # noqa: E402

APT_ENV = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
# apt-get waits for another package manager (an install of its own, say) to
# finish instead of failing at once.
APT_GET = ["apt-get", "-o", "DPkg::Lock::Timeout=300"]


def output(command, timeout=120, env=None):
    return harness.run(command, env=env, timeout=timeout).stdout.decode()


def control_field(deb, field):
    return output(["dpkg-deb", "--field", deb, field]).strip()


def build(args):
    if os.path.exists(args.deb):
        os.remove(args.deb)
    os.umask(0o022)  # as ./run --deb packs
    with install_test.manifest_kept(args.build):
        harness.run(["cpack", "-G", "DEB", "--config", os.path.join(args.build, "CPackConfig.cmake")],
                    timeout=300)
    check(os.path.isfile(args.deb), "cpack wrote no %s" % args.deb)
    print("built %s" % args.deb)


# --- contents -------------------------------------------------------------------


def run_lintian(deb):
    """Fails on any error or warning lintian reports, and on any hardening
    tag, which lintian gives as information (all it says is shown)."""
    done = harness.run(["lintian", "--display-info", "--pedantic", "--fail-on", "error,warning", deb],
                       timeout=600, check_status=False)
    said = (done.stdout + done.stderr).decode(errors="replace").strip()
    print("lintian: %s" % (said or "nothing to report"))
    check(done.returncode == 0, "lintian reports errors or warnings:\n%s" % said)
    hardening = [line for line in said.splitlines() if ": hardening-" in line]
    check(not hardening, "lintian finds programs built without hardening:\n%s" % "\n".join(hardening))


# What Debian's hardening-check must find in each program. Stack clash
# protection is reported but not required: it shows only in functions with
# frames large enough to probe. Nor is control-flow protection: the C start
# files of some Debian releases carry no mark of it, and the linker keeps the
# mark only when every object has it.
HARDENING_REQUIRED = ("Position Independent Executable", "Stack protected", "Fortify Source functions",
                      "Read-only relocations", "Immediate binding")


def check_hardening(usr, programs):
    binaries = [os.path.join(usr, "bin", name) for name in programs]
    said = harness.run(["hardening-check", *binaries], timeout=120, check_status=False).stdout.decode()
    print("hardening-check:\n%s" % said.strip())
    features = {}  # {binary: {feature: what hardening-check says}}
    for line in said.splitlines():
        if not line.startswith(" "):
            binary = features.setdefault(line.rstrip(":"), {})
        elif ": " in line:
            feature, finding = line.strip().split(": ", 1)
            binary[feature] = finding
    for path in binaries:
        missing = [f for f in HARDENING_REQUIRED if not features.get(path, {}).get(f, "").startswith("yes")]
        check(not missing, "hardening-check finds %s lacking %s" % (os.path.basename(path), missing))


def file_digests(top):
    """{path relative to top: SHA-256} of the regular files under top."""
    digests = {}
    for name in install_test.files_under(top):
        with open(os.path.join(top, name), "rb") as f:
            digests[name] = hashlib.sha256(f.read()).hexdigest()
    return digests


def check_same_as_install(usr, build_dir, expected):
    """The package's files under /usr are the files, and the bytes, that
    `cmake --install` puts under a prefix."""
    prefix = tempfile.mkdtemp(prefix="install-")
    try:
        install_test.install(build_dir, prefix)
        packaged, installed = file_digests(usr), file_digests(prefix)
    finally:
        shutil.rmtree(prefix)
    check(set(packaged) == expected, "the package holds: missing %s, unexpected %s"
          % (sorted(expected - set(packaged)), sorted(set(packaged) - expected)))
    check(packaged == installed, "the package and `cmake --install` differ in %s"
          % sorted(n for n in set(packaged) | set(installed) if packaged.get(n) != installed.get(n)))


def package_names(relations):
    """The package names of a Depends field's value."""
    return {alternative.split()[0] for relation in relations.split(",") if relation.strip()
            for alternative in relation.split("|")}


def owning_package(path):
    """The package that installed a file, found by any of the names /usr
    merging gives it (/lib is /usr/lib)."""
    names = set()
    for name in (path, os.path.realpath(path)):
        names |= {name, "/usr" + name, name[len("/usr"):] if name.startswith("/usr/") else name}
    for name in sorted(names):
        done = harness.run(["dpkg-query", "--search", name], check_status=False)
        if done.returncode == 0:
            return done.stdout.decode().split(":")[0]
    raise Failure("no package installed %s" % path)


def linked_library_packages(binaries):
    """{soname: Debian package} of the libraries the binaries link directly."""
    packages = {}
    for binary in binaries:
        dynamic = output(["readelf", "--dynamic", binary])
        needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic))
        for line in output(["ldd", binary]).splitlines():
            found = re.match(r"\s*(\S+) => (\S+) ", line)
            if found and found.group(1) in needed:
                packages[found.group(1)] = owning_package(found.group(2))
        check(needed <= set(packages), "%s links %s, which ldd cannot find"
              % (binary, sorted(needed - set(packages))))
    return packages


def build_packages(source):
    """The packages ./run and ./test install to build and test the suite."""
    listed = subprocess.run(
        ["bash", "-c", 'source tools/setup.sh && echo "${run_packages[@]} ${test_packages[@]}"'],
        cwd=source, capture_output=True, check=True).stdout.decode()
    return set(listed.split())


def check_dependencies(deb, usr, programs, source):
    depends = package_names(control_field(deb, "Depends"))
    linked = linked_library_packages([os.path.join(usr, "bin", name) for name in programs])
    check(depends == set(linked.values()), "Depends names %s; the programs link %s"
          % (sorted(depends), linked))
    for library in ("libSDL2", "libfreetype"):
        check(any(soname.startswith(library) for soname in linked),
              "the programs link no %s: %s" % (library, linked))
    from_build = {p for p in depends if p.endswith("-dev")} | (depends & build_packages(source))
    check(not from_build, "Depends names what only building or testing needs: %s" % sorted(from_build))
    print("Depends: %s" % control_field(deb, "Depends"))


def readme_keys(source, program):
    """The keys of the program's first key table in the README."""
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    section = re.search(r"^### %s:.*?(?=^##)" % re.escape(program), readme, re.M | re.S)
    check(section, "the README has no section for %s" % program)
    table = re.search(r"^\| key \| action \|\n\|[-|]+\|\n((?:\|.*\n)+)", section.group(0), re.M)
    return [row.split("|")[1].strip() for row in table.group(1).splitlines()] if table else []


def render_manual_page(page):
    """The page as `man` shows it in plain text; fails on any warning."""
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MANROFFSEQ="")
    done = harness.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page], env=env)
    warnings = done.stderr.decode(errors="replace").strip()
    check(not warnings, "man warns about %s: %s" % (page, warnings))
    text = harness.run(["man", "-l", page], env=dict(env, MANPAGER="cat")).stdout.decode()
    # Words hyphenated at a line's end are joined again.
    return re.sub(r"\s+", " ", re.sub("\u2010\n\\s*", "", text))


def no_display_failure(binary):
    """What the program says, and its status, when no window can be opened."""
    done = harness.run([binary], env=harness.display_free_env(), timeout=30, check_status=False)
    return done.returncode, done.stderr.decode(errors="replace").strip()


def check_manual_pages(usr, programs, source):
    for name, entry in programs.items():
        text = render_manual_page(os.path.join(usr, "share/man/man6/%s.6.gz" % name))
        documented = [entry["title"], "MECANISME_SCALE", "%s: cannot open the graphics window:" % name,
                      "%s: the graphics window was lost:" % name] + readme_keys(source, name)
        missing = [words for words in documented if words not in text]
        check(not missing, "the manual page of %s does not say %s" % (name, missing))
        status, said = no_display_failure(os.path.join(usr, "bin", name))
        check(status == 1 and re.fullmatch(r"%s: cannot open the graphics window: .+" % name, said),
              "%s without a display: status %d, %r, not as its manual page says" % (name, status, said))


def check_documents(deb, usr, package, version):
    check(control_field(deb, "Version") == version, "the package's version is not %s" % version)
    changelog = output(["zcat", os.path.join(usr, "share/doc", package, "changelog.gz")])
    check(changelog.startswith("%s (%s) " % (package, version)),
          "the changelog's newest entry is not %s: %s" % (version, changelog.splitlines()[0]))
    with open(os.path.join(usr, "share/doc", package, "copyright"), encoding="utf-8") as f:
        copyright_text = f.read()
    for words in ("MIT License", "Liberation", "fonts-liberation2", "SIL OPEN FONT LICENSE Version 1.1"):
        check(words in copyright_text, "the copyright file does not name %r" % words)


def check_metainfo(root, usr, metainfo_id):
    metainfo = os.path.join(usr, "share/metainfo/%s.metainfo.xml" % metainfo_id)
    with open(metainfo, encoding="utf-8") as f:
        licence = re.search(r"<project_license>(.*)</project_license>", f.read())
    # The programs' licence and that of the fonts built into them.
    check(licence and licence.group(1) == "MIT AND OFL-1.1", "the AppStream licence is %s"
          % (licence.group(1) if licence else "missing"))
    for command in (["appstreamcli", "validate", "--no-net", metainfo],
                    ["appstreamcli", "validate-tree", "--no-net", root]):
        done = harness.run(command, timeout=60, check_status=False)
        said = (done.stdout + done.stderr).decode(errors="replace").strip()
        print("%s: %s" % (" ".join(command[:2]), said))
        check(done.returncode == 0, "%s fails:\n%s" % (" ".join(command[:2]), said))


def contents(args):
    programs = harness.programs(args.bin)
    root = tempfile.mkdtemp(prefix="package-")
    try:
        harness.run(["dpkg-deb", "--extract", args.deb, root], timeout=60)
        usr = os.path.join(root, "usr")
        listed = {line.split()[-1][len("./usr/"):] for line in
                  output(["dpkg-deb", "--contents", args.deb]).splitlines() if not line.startswith("d")}
        expected = install_test.expected_files(programs, args.package, args.metainfo_id)
        check(listed == expected, "dpkg-deb --contents: missing %s, unexpected %s"
              % (sorted(expected - listed), sorted(listed - expected)))
        check_same_as_install(usr, args.build, expected)
        run_lintian(args.deb)
        check_hardening(usr, programs)
        check_metainfo(root, usr, args.metainfo_id)
        check_dependencies(args.deb, usr, programs, args.source)
        check_manual_pages(usr, programs, args.source)
        check_documents(args.deb, usr, args.package, args.version)
    finally:
        shutil.rmtree(root)
    print("passed: the package holds %d files, lintian and appstreamcli accept it" % len(expected))


# --- install --------------------------------------------------------------------


def installed(package):
    done = harness.run(["dpkg-query", "--show", "--showformat=${Status}", package], check_status=False)
    return done.returncode == 0 and done.stdout.decode().endswith(" installed")


def package_files(package):
    """The regular files dpkg records for the installed package."""
    return {path for path in output(["dpkg-query", "--listfiles", package]).splitlines()
            if os.path.isfile(path) and not os.path.islink(path)}


def start_programs(prefix, programs, out_dir):
    """Each program, found on the PATH in prefix/bin as its menu entry names
    it, shows its window and ends with its end key."""
    entries = install_test.check_entries(prefix, programs)
    install_test.check_programs_start(prefix, entries, programs, out_dir)


def install_into_system(args, programs, out_dir):
    if installed(args.package):
        print("%s is installed already: it is removed first" % args.package)
        harness.run([*APT_GET, "remove", "-y", args.package], env=APT_ENV, timeout=600)
    harness.run([*APT_GET, "install", "-y", os.path.abspath(args.deb)], env=APT_ENV, timeout=600)
    files = set()
    try:
        check(installed(args.package), "apt-get did not install %s" % args.package)
        files = package_files(args.package)
        expected = {"/usr/" + name for name in
                    install_test.expected_files(programs, args.package, args.metainfo_id)}
        check(files == expected, "installed: missing %s, unexpected %s"
              % (sorted(expected - files), sorted(files - expected)))
        for name in programs:
            found = output(["man", "--where", name], env=dict(os.environ, MANPATH="/usr/share/man"))
            check(found.strip() == "/usr/share/man/man6/%s.6.gz" % name, "man finds %s at %r" % (name, found))
        start_programs("/usr", programs, out_dir)
    finally:
        harness.run([*APT_GET, "remove", "-y", args.package], env=APT_ENV, timeout=600)
    check(not installed(args.package), "apt-get remove left %s installed" % args.package)
    left = sorted(path for path in files if os.path.lexists(path))
    check(not left, "apt-get remove left %s" % left)
    doc_dir = "/usr/share/doc/" + args.package
    check(not os.path.exists(doc_dir), "apt-get remove left %s" % doc_dir)
    print("passed: apt-get installed %s, the programs started from /usr/bin, apt-get removed "
          "all %d files" % (args.package, len(files)))


def install_into_root(args, programs, out_dir):
    root = os.path.join(out_dir, "root")
    harness.run(["dpkg-deb", "--extract", args.deb, root], timeout=60)
    usr = os.path.join(root, "usr")
    found = install_test.files_under(usr)
    expected = install_test.expected_files(programs, args.package, args.metainfo_id)
    check(found == expected, "unpacked: missing %s, unexpected %s"
          % (sorted(expected - found), sorted(found - expected)))
    start_programs(usr, programs, out_dir)
    print("passed: not root, so unpacked into %s; the programs started from there" % root)


def install(args):
    programs = harness.programs(args.bin)
    out_dir = tempfile.mkdtemp(prefix="package-install-")
    if os.geteuid() == 0 and shutil.which("apt-get"):
        install_into_system(args, programs, out_dir)
    else:
        install_into_root(args, programs, out_dir)
    shutil.rmtree(out_dir)


# --- reproducible -------------------------------------------------------------

# The two builds: each in a copy of the checkout of its own, at its own depth,
# with its own umask, time zone and locale, the second by another user (when
# this test runs as root), with file times of long ago, and started when the
# first has ended.
REBUILDS = (
    {"path": "first/mecanisme", "umask": 0o022, "TZ": "UTC", "LC_ALL": "C.UTF-8", "user": None,
     "mtime": None},
    {"path": "second/elsewhere/mecanisme-copy", "umask": 0o077, "TZ": "AAA-14", "LC_ALL": "C",
     "user": "nobody", "mtime": 981158400},  # 3 February 2001
)
# Each build is what a user would run: the package, then the site.
REBUILD_SCRIPT = """set -euo pipefail
./run --deb
source tools/setup.sh
source tools/web.sh
build_web
"""
DIFFOSCOPE_LIMIT = 30000  # characters of diffoscope's report in a failure


def checkout_files(source):
    """The files a commit of the checkout would hold: those git tracks and
    those it would add."""
    done = harness.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                       timeout=60)
    names = [name for name in done.stdout.decode().split("\0") if name]
    return [name for name in names if os.path.lexists(os.path.join(source, name))]


def walk_all(top):
    """top and every folder and file under it."""
    yield top
    for parent, dirs, names in os.walk(top):
        for name in dirs + names:
            yield os.path.join(parent, name)


def copy_checkout(source, files, snapshot, freetype, checkout):
    """The checkout's files; the native snapshot tool, which draws the site's
    pictures, where the browser build looks for it; and FreeType's source,
    which the browser build would otherwise fetch (an input, the same for
    both builds)."""
    for name in files:
        target = os.path.join(checkout, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy(os.path.join(source, name), target, follow_symlinks=False)
    os.makedirs(os.path.join(checkout, "build", "bin"))
    shutil.copy(snapshot, os.path.join(checkout, "build", "bin"))
    if os.path.isdir(freetype):
        shutil.copytree(freetype, os.path.join(checkout, "build-web", "freetype-source"), symlinks=True)


def rebuild(variant, source, files, snapshot, freetype, workspace):
    """Builds the package and the site in a copy of the checkout as
    `variant`, an entry of REBUILDS, says; returns the copy's path."""
    top = os.path.join(workspace, variant["path"].split("/")[0])
    checkout = os.path.join(workspace, variant["path"])
    home = os.path.join(top, "home")
    os.makedirs(home)
    copy_checkout(source, files, snapshot, freetype, checkout)
    if variant["mtime"] is not None:
        for path in walk_all(checkout):
            os.utime(path, (variant["mtime"], variant["mtime"]), follow_symlinks=False)
    env = {name: value for name, value in os.environ.items() if name != "SOURCE_DATE_EPOCH"}
    env.update(TZ=variant["TZ"], LC_ALL=variant["LC_ALL"], HOME=home)
    account = pwd.getpwuid(os.geteuid())
    as_user = {}
    if variant["user"] and os.geteuid() == 0:
        account = pwd.getpwnam(variant["user"])
        for path in walk_all(top):
            os.lchown(path, account.pw_uid, account.pw_gid)
        as_user = {"user": account.pw_uid, "group": account.pw_gid, "extra_groups": []}
        env.update(USER=account.pw_name, LOGNAME=account.pw_name)
    log_path = top + ".log"
    with open(log_path, "wb") as log:
        done = subprocess.run(["bash", "-c", REBUILD_SCRIPT], cwd=checkout, env=env, stdout=log,
                              stderr=subprocess.STDOUT, umask=variant["umask"], timeout=1800, **as_user)
    with open(log_path, encoding="utf-8", errors="replace") as log:
        said = log.read()
    check(done.returncode == 0, "the build in %s failed (%d):\n%s" % (checkout, done.returncode, said[-3000:]))
    print("built in %s as %s, umask %03o, TZ=%s" % (checkout, account.pw_name, variant["umask"], variant["TZ"]))
    return checkout


def diffoscope(first, second):
    """What diffoscope says of the two files or folders, cut to a length a
    failure message can hold."""
    if not shutil.which("diffoscope"):
        return "(diffoscope is not installed: apt-get install diffoscope-minimal)"
    done = harness.run(["diffoscope", "--no-progress", first, second], timeout=900, check_status=False)
    said = (done.stdout + done.stderr).decode(errors="replace")
    return said if len(said) <= DIFFOSCOPE_LIMIT else said[:DIFFOSCOPE_LIMIT] + "\n[... cut]"


def reproducible(args):
    files = checkout_files(args.source)
    workspace = tempfile.mkdtemp(prefix="package-reproducible-")
    os.chmod(workspace, 0o755)  # open to the second build's user
    snapshot = os.path.join(args.bin, "snapshot")
    freetype = os.path.join(args.source, "build-web", "freetype-source")
    checkouts = []
    for variant in REBUILDS:
        checkouts.append(rebuild(variant, args.source, files, snapshot, freetype, workspace))
        freetype = os.path.join(checkouts[0], "build-web", "freetype-source")
    if os.geteuid() != 0:
        print("not root: both builds ran as %s" % pwd.getpwuid(os.geteuid()).pw_name)

    debs = [os.path.join(checkout, "build", os.path.basename(args.deb)) for checkout in checkouts]
    digests = []
    for deb in debs:
        with open(deb, "rb") as f:
            digests.append(hashlib.sha256(f.read()).hexdigest())
    print("SHA-256 of the two packages:\n  %s\n  %s" % tuple(digests))
    check(digests[0] == digests[1], "the two builds' packages differ (the builds are left in %s); "
          "diffoscope says:\n%s" % (workspace, diffoscope(*debs)))
    sites = [os.path.join(checkout, "build", "web") for checkout in checkouts]
    site_files = [file_digests(site) for site in sites]
    check(site_files[0] and site_files[0] == site_files[1],
          "the two builds' sites differ (the builds are left in %s); diffoscope says:\n%s"
          % (workspace, diffoscope(*sites)))
    shutil.rmtree(workspace)
    print("passed: the two builds give the same package and the same %d files of the site"
          % len(site_files[0]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("step", choices=("build", "contents", "install", "reproducible"))
    parser.add_argument("--deb", required=True)
    parser.add_argument("--build")
    parser.add_argument("--source")
    parser.add_argument("--bin", help="where the built snapshot tool is")
    parser.add_argument("--package")
    parser.add_argument("--version")
    parser.add_argument("--metainfo-id")
    args = parser.parse_args()
    try:
        {"build": build, "contents": contents, "install": install, "reproducible": reproducible}[args.step](args)
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
