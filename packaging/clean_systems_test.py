"""The suite's Debian package in clean Debian systems, as a school's
administrator meets it on machines that never built it.

    clean_systems_test.py system   --system NAME --cache DIR
    clean_systems_test.py install  --system NAME --cache DIR --deb FILE --bin DIR --out DIR
                                   --package NAME --metainfo-id ID
    clean_systems_test.py piuparts --system NAME --cache DIR --deb FILE --out DIR

NAME is one of SYSTEMS (debian-12, debian-13).

system:   a minimal system of that release (debootstrap's minbase, from
          Debian's archive), made once and kept in the cache DIR.
install:  in a fresh copy of it, `apt-get install ./PACKAGE.deb` brings the
          dependencies the package declares and theirs, and nothing they
          only recommend (what is missing there is missing from the
          package's dependencies); each program then
          starts there as a user starts it, by name, with the system's own
          libraries, on an Xvfb of this machine whose socket directory is
          mounted into the system, and passes the window checks of the
          real-window tests; backhoe, after real keys, shows the headless
          picture. `apt-get purge` then leaves none of the package's files.
piuparts: Debian's piuparts installs, removes and purges the package in
          another copy, with its own checks (and adequate's): among them,
          that the purged system holds exactly the files it held before.

All three need root: a user other than root runs them through `sudo -n`. They
run in a mount namespace of their own, so no mount they make outlives them,
even when they are killed.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "desktop"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "window"))
import cases  # noqa: E402
import harness  # noqa: E402
import install_test  # noqa: E402
from harness import Failure, check  # noqa: E402

MIRROR = "http://deb.debian.org/debian"
SYSTEMS = {"debian-12": "bookworm", "debian-13": "trixie"}
# The programs run as this user, whose home is their working directory.
USER = "pupil"
# Where X servers put their sockets, this machine's Xvfb's among them.
X11_SOCKETS = "/tmp/.X11-unix"
STARTED_IN_NAMESPACE = "CLEAN_SYSTEMS_STARTED_IN_NAMESPACE"
# What piuparts is told to pass over in a system, beyond what it knows to:
# Debian 13's apt leaves debconf's template folder behind after installing
# any package, and piuparts of Debian 12 does not know it yet.
PIUPARTS_IGNORES = {"debian-13": ["/var/cache/debconf/tmp.ci/"]}
# Lines of piuparts's log left out of the test's output: its banner, and the
# /usr merge of the release's base system, told of once for each folder.
PIUPARTS_NOISE = re.compile(r"INFO: (-+|To quickly glance .*|FAQ available .*|The FAQ also .*)$"
                            r"| converted to /usr/\S* by /usr merge$")


# --- Root and mounts ----------------------------------------------------------------


def become_root_in_own_mount_namespace():
    """Runs this script again as root (through `sudo -n`) and in a mount
    namespace of its own whose mounts are private: they vanish with the
    script's last process, whatever ends it."""
    command = [sys.executable, os.path.abspath(__file__), *sys.argv[1:]]
    if os.geteuid() != 0:
        check(shutil.which("sudo"), "making Debian systems needs root: run this as root")
        done = subprocess.run(["sudo", "-n", "true"], capture_output=True)
        check(done.returncode == 0, "making Debian systems needs root, and sudo asks for a password "
              "(./test asks for it first; or run it as root): %s" % done.stderr.decode().strip())
        os.execvp("sudo", ["sudo", "-n", *command])
    # The namespace this script started in is handed on, so that it knows
    # when it runs in another one.
    started_in = os.environ.setdefault(STARTED_IN_NAMESPACE, os.readlink("/proc/self/ns/mnt"))
    if os.readlink("/proc/self/ns/mnt") == started_in:
        os.execvp("unshare", ["unshare", "--mount", "--propagation", "private", *command])


def mount_points():
    """The mount points of this namespace, as /proc/self/mounts gives them
    (octal escapes for spaces and the like undone)."""
    with open("/proc/self/mounts", encoding="utf-8") as f:
        return [re.sub(r"\\([0-7]{3})", lambda m: chr(int(m.group(1), 8)), line.split()[1])
                for line in f]


def mounted_under(top):
    top = os.path.realpath(top)
    return [point for point in mount_points() if point == top or point.startswith(top + "/")]


def remove_tree(top):
    """Removes a folder of a system, refusing while anything is mounted in
    it: a bound folder of this machine would be emptied with it."""
    if not os.path.lexists(top):
        return
    mounted = mounted_under(top)
    check(not mounted, "%s is not removed: %s still mounted there" % (top, mounted))
    harness.run(["rm", "-rf", "--one-file-system", top], timeout=600)


class Mounts:
    """Mounts made one after another and unmounted in the reverse order."""

    def __init__(self):
        self.points = []

    def mount(self, options, path):
        os.makedirs(path, exist_ok=True)
        harness.run(["mount", *options, path])
        self.points.append(path)

    def scratch(self, path):
        """An empty folder in memory at path: what is written there costs no
        disk and no syncing (dpkg syncs every file it unpacks), and is gone
        once it is unmounted."""
        remove_tree(path)
        self.mount(["-t", "tmpfs", "-o", "mode=755", "scratch"], path)

    def close(self):
        for path in reversed(self.points):
            if harness.run(["umount", path], check_status=False).returncode != 0:
                harness.run(["umount", "--lazy", path])
        self.points = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class System:
    """A copy of a kept base system, in memory, with what apt and the
    programs need mounted in it: /proc, /sys, /dev/pts, a /dev/shm, apt's
    kept downloads and this machine's X socket folder (read-only). Leaving
    the `with` unmounts them, the copy with them."""

    def __init__(self, base, root, downloads):
        self.root = root
        self.mounts = Mounts()
        self.user = self.uid = self.gid = self.home = None
        try:
            self.mounts.scratch(root)
            harness.run(["cp", "-a", base + "/.", root], timeout=600)
            self.mount(["-t", "proc", "proc"], "proc")
            self.mount(["-t", "sysfs", "-o", "ro", "sysfs"], "sys")
            self.mount(["-t", "devpts", "-o", "newinstance,ptmxmode=0666,mode=620", "devpts"], "dev/pts")
            self.mount(["-t", "tmpfs", "-o", "mode=1777,nosuid,nodev", "shm"], "dev/shm")
            os.makedirs(downloads, exist_ok=True)
            self.mount(["--bind", downloads], "var/cache/apt/archives")
            if not os.path.isdir(X11_SOCKETS):
                os.makedirs(X11_SOCKETS)
                os.chmod(X11_SOCKETS, 0o1777)  # as an X server makes it
            self.mount(["-o", "bind,ro", X11_SOCKETS], X11_SOCKETS)
        except BaseException:
            self.close()
            raise

    def mount(self, options, inside):
        self.mounts.mount(options, self.path(inside))

    def close(self):
        self.mounts.close()
        remove_tree(self.root)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def path(self, inside):
        """Where a path of the system is, seen from this machine."""
        return os.path.join(self.root, inside.lstrip("/"))

    def run(self, command, timeout=60, check_status=True):
        """A command run as root in the system, in a clean environment."""
        return harness.run(["chroot", self.root, "env", "-i", "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                            "DEBIAN_FRONTEND=noninteractive", *command],
                           timeout=timeout, check_status=check_status)

    def output(self, command, timeout=60):
        return self.run(command, timeout).stdout.decode()

    def add_user(self, name):
        self.run(["useradd", "--create-home", "--user-group", "--shell", "/bin/sh", name])
        self.user = name
        self.uid, self.gid = (int(self.output(["id", flag, name])) for flag in ("-u", "-g"))
        self.home = "/home/" + name

    def user_command(self, display, command):
        """The command line that runs `command` in the system as the user,
        from the home folder, with what a desktop session gives a program it
        starts: the user's names, a PATH and the display."""
        return ["--userspec=%d:%d" % (self.uid, self.gid), self.root,
                "env", "-i", "-C", self.home, "HOME=" + self.home, "USER=" + self.user,
                "LOGNAME=" + self.user, "PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8",
                "DISPLAY=" + display, *command]


# --- The steps --------------------------------------------------------------------


def base_dir(args):
    return os.path.join(args.cache, args.system)


def make_system(args):
    base = base_dir(args)
    if os.path.isdir(base):
        print("%s kept from an earlier run: %s" % (args.system, base))
        return
    for tool in ("debootstrap", "chroot"):
        check(shutil.which(tool), "%s is not installed" % tool)
    os.makedirs(args.cache, exist_ok=True)
    made, copy = base + ".partial", base + ".copy"
    started = time.monotonic()
    with Mounts() as mounts:
        mounts.scratch(made)
        harness.run(["debootstrap", "--variant=minbase", SYSTEMS[args.system], made, MIRROR],
                    timeout=1800)
        remove_tree(copy)
        harness.run(["cp", "-a", made, copy], timeout=600)
    remove_tree(made)
    # Named as the system only when whole, so an interrupted run is never
    # taken for one.
    os.rename(copy, base)
    print("made %s (Debian %s, minbase) from %s in %.0f s" % (
        args.system, SYSTEMS[args.system], MIRROR, time.monotonic() - started))


def package_status(system, package):
    done = system.run(["dpkg-query", "--show", "--showformat=${db:Status-Status}", package],
                      check_status=False)
    return done.stdout.decode() if done.returncode == 0 else "not-installed"


def installed_packages(system):
    return set(system.output(["dpkg-query", "--show", "--showformat=${Package}\n"]).split())


def package_files(system, package):
    """The files (not folders) dpkg records for the package, as paths of the
    system."""
    return {path for path in system.output(["dpkg-query", "--listfiles", package]).splitlines()
            if path.startswith("/") and not os.path.isdir(system.path(path))}


class InstalledCase(cases.Case):
    """The real-window cases, with the programs the package installed in a
    system started there, as its user, on an Xvfb of this machine."""

    def __init__(self, system, bin_dir, out_dir):
        super().__init__(bin_dir, out_dir)
        self.system = system

    def start(self, xvfb, program, args=(), env=None):
        check(not env, "%s: the programs in a system run with the session's environment" % program)
        return harness.Program(xvfb, shutil.which("chroot"), self.programs[program]["title"],
                               self.system.user_command(xvfb.display, [program, *args]),
                               close_tool=self.tool("wm_close"))


def install_and_purge(args):
    base = base_dir(args)
    check(os.path.isdir(base), "no %s in %s: its system step makes it" % (args.system, args.cache))
    programs = harness.programs(args.bin)
    out_dir = os.path.join(args.out, args.system)
    os.makedirs(out_dir, exist_ok=True)
    deb_name = os.path.basename(args.deb)
    times = {}
    started = time.monotonic()
    with System(base, base + ".test", base + ".downloads") as system:
        times["copy"] = time.monotonic() - started
        shutil.copy(args.deb, system.path("/tmp"))
        system.run(["apt-get", "update", "-qq"], timeout=600)
        before = installed_packages(system)
        step = time.monotonic()
        system.run(["sh", "-c", "cd /tmp && apt-get install -y -qq --no-install-recommends ./" + deb_name],
                   timeout=1200)
        times["install"] = time.monotonic() - step
        os.remove(system.path("/tmp/" + deb_name))
        check(package_status(system, args.package) == "installed",
              "apt-get did not install %s" % args.package)
        brought = installed_packages(system) - before - {args.package}
        versions = {library: system.output(["dpkg-query", "--show", "--showformat=${Version}", library])
                    for library in sorted(brought) if re.match(r"lib(sdl2|freetype|png)", library)}
        files = package_files(system, args.package)
        expected = {"/usr/" + name for name in
                    install_test.expected_files(programs, args.package, args.metainfo_id)}
        check(files == expected, "installed: missing %s, unexpected %s"
              % (sorted(expected - files), sorted(files - expected)))

        step = time.monotonic()
        system.add_user(USER)
        case = InstalledCase(system, args.bin, out_dir)
        for program in programs:
            cases.case_window(case, program)
        cases.picture_case("backhoe")(case)
        times["programs"] = time.monotonic() - step

        step = time.monotonic()
        system.run(["apt-get", "purge", "-y", "-qq", args.package], timeout=600)
        times["purge"] = time.monotonic() - step
        status = package_status(system, args.package)
        check(status == "not-installed", "after apt-get purge %s is %s" % (args.package, status))
        left = sorted(path for path in files | {"/usr/share/doc/" + args.package}
                      if os.path.lexists(system.path(path)))
        check(not left, "apt-get purge left %s" % left)
        step = time.monotonic()
    times["clean-up"] = time.monotonic() - step
    print("passed: in %s (Debian %s) apt-get brought %d packages besides %s (%s); the %d programs "
          "started there and showed their windows, backhoe the headless picture after real keys; "
          "apt-get purge left none of its %d files"
          % (args.system, SYSTEMS[args.system], len(brought), args.package,
             ", ".join("%s %s" % item for item in versions.items()), len(programs), len(files)))
    print("seconds: " + ", ".join("%s %.0f" % item for item in times.items()))


def piuparts(args):
    base = base_dir(args)
    check(os.path.isdir(base), "no %s in %s: its system step makes it" % (args.system, args.cache))
    check(shutil.which("piuparts"), "piuparts is not installed")
    check(shutil.which("adequate"), "adequate is not installed")
    out_dir = os.path.join(args.out, args.system)
    os.makedirs(out_dir, exist_ok=True)
    log = os.path.join(out_dir, "piuparts.log")
    if os.path.exists(log):
        os.remove(log)
    work = base + ".piuparts"
    started = time.monotonic()
    with Mounts() as mounts:
        mounts.scratch(work)
        done = harness.run(
            ["piuparts", "--existing-chroot", base, "--distribution", SYSTEMS[args.system],
             "--mirror", MIRROR, "--tmpdir", work, "--log-file", log,
             "--fail-if-inadequate", "--fail-on-broken-symlinks", "--pedantic-purge-test",
             *("--ignore=" + path for path in PIUPARTS_IGNORES.get(args.system, [])),
             os.path.abspath(args.deb)],
            timeout=1200, check_status=False)
    remove_tree(work)
    with open(log, encoding="utf-8", errors="replace") as f:
        said = [line.rstrip() for line in f
                if re.match(r"\S+ (INFO|WARN|WARNING|FAIL|ERROR):", line) and not PIUPARTS_NOISE.search(line)]
    print("\n".join(said[-30:]))
    check(done.returncode == 0, "piuparts failed (%d); its log is %s" % (done.returncode, log))
    print("passed: piuparts in %s (Debian %s) in %.0f s" % (
        args.system, SYSTEMS[args.system], time.monotonic() - started))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("step", choices=("system", "install", "piuparts"))
    parser.add_argument("--system", required=True, choices=sorted(SYSTEMS))
    parser.add_argument("--cache", required=True, help="where the systems are kept between runs")
    parser.add_argument("--deb")
    parser.add_argument("--bin", help="where the built snapshot tool is")
    parser.add_argument("--out", help="where logs and, on a failure, pictures go")
    parser.add_argument("--package")
    parser.add_argument("--metainfo-id")
    args = parser.parse_args()
    args.cache = os.path.abspath(args.cache)
    try:
        become_root_in_own_mount_namespace()
        {"system": make_system, "install": install_and_purge, "piuparts": piuparts}[args.step](args)
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
