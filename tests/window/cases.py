"""The real-window test cases, one ctest test each.

    cases.py --list                         the case names, one a line
    cases.py --bin DIR --out DIR CASE       runs one case: exit 0 when it passes

Besides the listed cases, PROGRAM.window runs the window case of any program
of the registry (the build adds one for each). DIR of --bin holds the built
programs and tools (keyprobe, drawprobe, wm_close, frame_search, snapshot); --out
receives logs and, on a failure, the window's and the headless pictures.
"""

import argparse
import os
import signal
import sys
import threading
import time

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Failure, Program, Xvfb, check  # noqa: E402

# Real keys and the codes ReadKey must return for them, in order. The keypad
# starts with NumLock off.
PROBE_KEYS = [
    ("F1", [0, 59]), ("shift+F1", [0, 84]), ("ctrl+F1", [0, 94]), ("alt+F1", [0, 104]),
    ("alt+F4", [0, 107]), ("F11", [0, 133]), ("ctrl+F12", [0, 138]), ("shift+ctrl+F2", [0, 85]),
    ("ctrl+Right", [0, 116]), ("alt+Left", [0, 155]), ("shift+Home", [0, 71]), ("Delete", [0, 83]),
    ("a", [97]), ("A", [65]), ("shift+a", [65]), ("alt+a", [0, 30]), ("ctrl+a", [1]),
    ("ctrl+z", [26]), ("1", [49]), ("ctrl+1", [0, 1]), ("alt+0", [0, 129]),
    ("ctrl+alt+2", [0, 2, 0, 121]),
    ("Tab", [9]), ("ctrl+Tab", [30]), ("Return", [13]), ("KP_Enter", [13]),
    ("alt+Return", [0, 166]), ("BackSpace", [8]), ("space", [32]), ("alt+space", [0, 11]),
    ("Escape", [27]), ("semicolon", [59]), ("colon", [58]), ("ctrl+semicolon", []),
    ("KP_Multiply", [42]), ("ctrl+KP_Multiply", [0, 149]), ("alt+KP_Subtract", [0, 74]),
    ("KP_Home", [0, 71]), ("KP_Begin", [0, 76]), ("ctrl+KP_Up", [0, 141]),
    ("KP_Insert", [0, 82]), ("KP_Delete", [0, 83]),
    ("Pause", [0, 12]), ("Menu", [0, 151]),
    ("Shift_L", []), ("Control_L", []), ("Alt_L", []),
    # NumLock on: the keypad types its digits and its decimal point, with
    # Shift too (X11 then types nothing for it).
    ("Num_Lock", []), ("KP_End", [49]), ("KP_Delete", [46]), ("shift+KP_Delete", [46]),
    ("keycode 129", [46]), ("Num_Lock", []),
    ("KP_End", [0, 79]),
    # The extra keypad decimal key of some national keyboards is KP_Decimal
    # at every level: its character, also with NumLock off.
    ("keycode 129", [46]), ("shift+keycode 129", [46]),
]
PROBE_MARKER = ("F10", [0, 68])


SHIFT_L_KEYCODE = 50


def press(program, key):
    """Presses a key of PROBE_KEYS in the program's window: an xdotool key
    name, or "keycode N" (perhaps after "shift+") for a key that no keysym
    reaches, sent through XTEST."""
    if "keycode " not in key:
        program.keys(key)
        return
    program.focus()
    shift = [SHIFT_L_KEYCODE] if key.startswith("shift+") else []
    program.xvfb.press_keycodes(*shift, int(key.rsplit(" ", 1)[1]))


def split_keys(codes):
    """Codes as keys: a 0 takes the code after it."""
    keys, i = [], 0
    while i < len(codes):
        width = 2 if codes[i] == 0 and i + 1 < len(codes) else 1
        keys.append(codes[i:i + width])
        i += width
    return keys


def groups_between_markers(codes):
    groups, current = [], []
    for key in split_keys(codes):
        if key == PROBE_MARKER[1]:
            groups.append(current)
            current = []
        else:
            current += key
    return groups, current


class Case:
    def __init__(self, bin_dir, out_dir):
        self.bin_dir, self.out_dir = bin_dir, out_dir
        self._programs = None

    @property
    def programs(self):
        """The registry's programs by name, as the built tools have it."""
        if self._programs is None:
            self._programs = harness.programs(self.bin_dir)
        return self._programs

    def tool(self, name):
        return os.path.join(self.bin_dir, name)

    def xvfb(self, **size):
        return Xvfb(log_dir=self.out_dir, **size)

    def start(self, xvfb, program, args=(), env=None):
        # The probes' windows are titled with their names.
        title = self.programs[program]["title"] if program in self.programs else program.upper()
        return Program(xvfb, self.tool(program), title, args, close_tool=self.tool("wm_close"), env=env)

    def snapshot(self, program, keys="", frames=None, mouse=None, scale=1):
        path = os.path.join(self.out_dir, "%s.snapshot.ppm" % program)
        command = [self.tool("snapshot"), program, "--keys", keys, "--scale", str(scale), "-o", path]
        if frames is not None:
            command += ["--frames", str(frames)]
        if mouse is not None:
            command += ["--mouse", "%d,%d" % mouse]
        harness.run(command, timeout=60)
        return harness.read_ppm(path)

    def frame_matches(self, program, images, frames, keys="", scale=1, at=None):
        """For each picture, the frames of a headless run (drawn at `scale`)
        that look like it: the whole window, or the part of it whose top-left
        corner is `at`."""
        paths = []
        for i, image in enumerate(images):
            paths.append(os.path.join(self.out_dir, "%s.capture%d.ppm" % (program, i)))
            image.write_ppm(paths[-1])
        where = ["--at", "%d,%d" % at] if at else []
        done = harness.run([self.tool("frame_search"), program, "--frames", str(frames),
                            "--keys", keys, "--scale", str(scale), *where, *paths], timeout=120)
        matches = [[] for _ in images]
        for line in done.stdout.decode().split("\n"):
            if line.strip():
                index, frame = map(int, line.split())
                matches[index].append(frame)
        return matches


# --- The cases ----------------------------------------------------------------


def case_keyprobe(case):
    """Real key presses give the codes of the key table; the close box gives
    0, 107 and leaves the window open; a held key repeats."""
    with case.xvfb() as xvfb:
        probe = case.start(xvfb, "keyprobe")
        for key, _ in PROBE_KEYS:
            press(probe, key)
            probe.keys(PROBE_MARKER[0])
        probe.close_box()
        probe.keys(PROBE_MARKER[0])
        probe.focus()
        xvfb.xdotool("keydown", "a")
        time.sleep(1.2)
        xvfb.xdotool("keyup", "a")
        probe.keys(PROBE_MARKER[0], "Escape", "Escape")
        status = probe.wait_exit(5)
        check(status == 0, "keyprobe ended with status %d: %s" % (status, probe.stderr()))
    check(probe.stdout().split()[-1] == "closed", "keyprobe did not close its window")
    codes = [int(word) for word in probe.stdout().split()[:-1]]
    groups, tail = groups_between_markers(codes)
    expected = [codes for _, codes in PROBE_KEYS] + [[0, 107]]
    names = [keysym for keysym, _ in PROBE_KEYS] + ["close box"]
    wrong = ["%s gave %s, not %s" % (name, got, want)
             for name, got, want in zip(names, groups, expected) if got != want]
    check(len(groups) == len(expected) + 1,
          "%d keys were told apart, not %d: %s" % (len(groups), len(expected) + 1, codes))
    check(not wrong, "; ".join(wrong))
    held = groups[-1]
    check(len(held) >= 3 and set(held) == {97},
          "holding a down for 1.2 s gave %s, not its code repeated" % held)
    check(tail == [27, 27], "the end gave %s" % tail)


def case_window(case, program):
    """Title, client area, centred on the screen; the close box ends it or
    leaves it running (then in a key-driven program its codes 0, 107 act as
    the key k); its end key ends it at once with status 0, and where any key
    ends it, a letter does."""
    entry = case.programs[program]
    title, size = entry["title"], (entry["width"], entry["height"])
    end_key = "x" if entry["any_key_ends"] else harness.keysym(entry["end_key"])
    # A key-driven program's close box is tried by the stress suite, in every
    # screen it has.
    close_box_ends = None if entry["kind"] == "keys" else entry["close_box_ends"]
    with case.xvfb() as xvfb:
        app = case.start(xvfb, program)
        check(app.name() == title, "the window is titled %r" % app.name())
        x, y, width, height = app.geometry()
        check((width, height) == size, "the client area is %dx%d, not %dx%d" % (width, height, *size))
        centred = ((xvfb.size[0] - width) // 2, (xvfb.size[1] - height) // 2)
        check((x, y) == centred, "the window is at %s, not centred at %s" % ((x, y), centred))
        picture = app.capture()
        check((picture.width, picture.height) == size,
              "the captured window is %dx%d" % (picture.width, picture.height))
        if close_box_ends is not None:
            app.close_box()
            if close_box_ends:
                status = app.wait_exit(1.0)
                check(status == 0, "the close box ended it with status %d" % status)
                return
            time.sleep(0.5)
            check(app.running(), "the close box ended it")
            app.capture()  # the window is still there
        app.keys(end_key)
        sent = time.monotonic()
        status = app.wait_exit(3.0)
        took = time.monotonic() - sent
        check(status == 0, "%s ended it with status %d: %s" % (end_key, status, app.stderr()))
        check(took < 1.0, "%s took %.2f s to end it" % (end_key, took))



def case_gear_train_picture(case):
    """After real keys, the window shows exactly a frame of the headless run
    of the same keys (a, z, and Ctrl+F4 whose second code 97 acts as a)."""
    tokens = "a a a z C-F4"
    with case.xvfb() as xvfb:
        app = case.start(xvfb, "gear_train")
        app.key_tokens(tokens)
        time.sleep(0.3)  # one key is taken per frame
        pictures = [app.capture()]
        time.sleep(0.2)
        pictures.append(app.capture())
        app.keys("Escape")
        check(app.wait_exit(3) == 0, "gear_train did not end cleanly")
    frames_run = int((time.monotonic() - app.started) * 100) + 200  # at most 100 frames a second
    matches = case.frame_matches("gear_train", pictures, frames_run, tokens)
    for i, found in enumerate(matches):
        check(found, "capture %d is no frame of the headless run of %r (saved in %s)"
              % (i, tokens, case.out_dir))
        # The keys are taken one per frame from frame 1 on; a frame before
        # the last of them shows other teeth.
        check(max(found) > len(tokens.split()) + 1, "capture %d matches only frames %s" % (i, found))
    check(min(matches[1]) > min(matches[0]), "the gears did not turn between the captures")
    print("captures at frames %s and %s" % (matches[0], matches[1]))


def case_sdl_backend(case):
    """The SDL backend's own tests, which need a display."""
    with case.xvfb() as xvfb:
        done = harness.run([case.tool("sdl_backend_tests")], env=xvfb.env, timeout=60,
                           check_status=False)
    output = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
    print(output)
    check(done.returncode == 0, "sdl_backend_tests failed")


def case_interrupt(case):
    """Ctrl+C in a terminal (SIGINT) ends a program at once: SDL must not
    turn it into a quit event that the program ignores."""
    with case.xvfb() as xvfb:
        app = case.start(xvfb, "gear_train")
        app.process.send_signal(signal.SIGINT)
        status = app.wait_exit(1.0)
    check(status == -signal.SIGINT, "SIGINT gave exit status %d" % status)


def case_reopen(case):
    """CloseGraph returns once the window is gone, and a second InitGraph in
    the same process opens a working window again."""
    with case.xvfb() as xvfb:
        probe = case.start(xvfb, "keyprobe", ["--windows", "2"])
        first = probe.window
        probe.keys("a", "Escape", "Escape")
        deadline = time.monotonic() + 3
        while "closed" not in probe.stdout():
            check(time.monotonic() < deadline, "the first window did not close")
            time.sleep(0.01)
        gone = harness.run(["xdotool", "getwindowname", first], env=xvfb.env, check_status=False)
        check(gone.returncode != 0, "CloseGraph returned while its window still existed")
        probe.window = probe.find_window()
        probe.keys("b", "Escape", "Escape")
        check(probe.wait_exit(5) == 0, "keyprobe failed: %s" % probe.stderr())
    words = probe.stdout().split()
    check(words == ["97", "27", "27", "closed", "98", "27", "27", "closed"], "keyprobe printed %s" % words)


def case_window_lost(case):
    """When the X server goes away under a running program, the program says
    so and ends with status 1 at once."""
    xvfb = case.xvfb()
    probe = case.start(xvfb, "keyprobe")
    xvfb.process.kill()
    xvfb.process.wait()
    status = probe.wait_exit(1.0)
    check(status == 1, "exit status %d" % status)
    check(probe.stderr() == "keyprobe: the graphics window was lost: the connection to the X server broke",
          "stderr: %r" % probe.stderr())


# Real keys for the key-driven programs, as snapshot key tokens: after them
# the window must show exactly the headless picture of the same keys.
PICTURE_KEYS = {
    # piston, man, part 3 moved and recoloured, main help, graph mode
    "cab_lift": "p p p m m 3 f f c ESC F1 x g p",
    # credits, the three cylinders, tyres, part 2 edited, editor help
    "backhoe": "F2 x p p o l l k m m n t 2 f c s t F1 x ESC",
    # credits, wheel, move, zoom, turned round and tilted, part 1 edited, help
    "loco_drive": "F2 x p p p o f f y x x z b q 1 f c t ESC F1 x",
}


def picture_case(program):
    tokens = PICTURE_KEYS[program]

    def run_case(case):
        expected = case.snapshot(program, tokens)
        with case.xvfb() as xvfb:
            app = case.start(xvfb, program)
            app.key_tokens(tokens)
            harness.wait_for_picture(app, expected, case.out_dir, program)
            app.keys("Escape")
            status = app.wait_exit(3)
            check(status == 0, "ESC ended it with status %d: %s" % (status, app.stderr()))

    run_case.__doc__ = "%s: after real keys %r the window shows the headless picture" % (
        program, tokens)
    return run_case


# Mouse positions over jointed_arm's window: its picture follows each one.
ARM_POSITIONS = [(90, 450), (400, 300), (700, 100), (37, 580), (799, 0)]


def case_jointed_arm_mouse(case):
    """After a real mouse move the arm is posed as the headless run with that
    mouse position poses it."""
    with case.xvfb() as xvfb:
        app = case.start(xvfb, "jointed_arm")
        for x, y in ARM_POSITIONS:
            expected = case.snapshot("jointed_arm", frames=2, mouse=(x, y))
            app.move_mouse(x, y)
            harness.wait_for_picture(app, expected, case.out_dir, "jointed_arm_%d_%d" % (x, y))
        app.keys("Escape")
        check(app.wait_exit(3) == 0, "jointed_arm did not end cleanly")


# The part of ic_engine's window around its crank, in page pixels: it turns
# a little every frame.
CRANK = (560, 210, 180, 180)


def ic_engine_speed(case, stretches, gap, tolerance, scale=1):
    """Captures of ic_engine a known time apart, placed in its headless
    sequence of frames (drawn at `scale`): the frames a second over each
    stretch, of which the fastest must be within `tolerance` of 500, and
    none faster. (A stall of more than 100 ms, which a loaded machine can
    cause, starts the engine's schedule again and loses the stalled frames,
    so a stretch may fall short.) At a scale above 1 only the part around the
    crank is captured, in one quick request, so that the time of each capture
    is known to a few milliseconds."""
    size = {} if scale == 1 else {"width": 800 * scale + 100, "height": 600 * scale + 100}
    env = {} if scale == 1 else {"MECANISME_SCALE": str(scale)}
    part = None if scale == 1 else tuple(v * scale for v in CRANK)
    with case.xvfb(**size) as xvfb:
        app = case.start(xvfb, "ic_engine", env=env)
        time.sleep(0.5)
        times, pictures = [], []
        for i in range(stretches + 1):
            if i:
                time.sleep(gap)
            before = time.monotonic()
            pictures.append(app.capture_region(*part) if part else app.capture())
            times.append((before + time.monotonic()) / 2)
        app.keys("Escape")
        check(app.wait_exit(3) == 0, "ic_engine did not end cleanly")
    # Far enough to hold every capture even at twice the speed.
    frames = int((times[-1] - app.started) * 1000) + 500
    matches = case.frame_matches("ic_engine", pictures, frames, scale=scale, at=part[:2] if part else None)
    for i, found in enumerate(matches):
        check(found, "capture %d is no frame of the engine's headless run (saved in %s)"
              % (i, case.out_dir))
    # The picture repeats after a turn of the crank, so a capture matches
    # frames a turn (about 1257 frames) apart; over a stretch of 2 s at most
    # that is far more than the tolerance, so only the right pair can lie
    # near the speed. Frames that look alike in a part of the window give a
    # few candidates next to each other: the one nearest the speed counts.
    speeds = []
    for i in range(stretches):
        elapsed = times[i + 1] - times[i]
        candidates = [(b - a) / elapsed for a in matches[i] for b in matches[i + 1] if b > a]
        check(candidates, "capture %d is no later frame than capture %d" % (i + 1, i))
        speeds.append(min(candidates, key=lambda s: abs(s - 500)))
    print("scale %d: frames a second over %d stretches of %.2f s: %s"
          % (scale, stretches, gap, ", ".join("%.1f" % speed for speed in speeds)))
    check(abs(max(speeds) - 500) <= 500 * tolerance,
          "the engine's fastest stretch ran %.1f frames a second, not 500" % max(speeds))


def case_ic_engine_speed(case):
    """The engine runs one frame every 2 ms: captures a known time apart are
    that many frames apart in its headless sequence, within 10 percent, over
    the best of three stretches, and never more."""
    ic_engine_speed(case, stretches=3, gap=0.75, tolerance=0.1)


def case_ic_engine_speed_crisp(case):
    """Drawn crisp in a window at scale 3, the engine keeps its pace: over
    the best of three stretches of 2 s, within 2 percent of 500 frames a
    second."""
    ic_engine_speed(case, stretches=3, gap=2.0, tolerance=0.02, scale=3)


def case_ic_engine_after_stop(case):
    """Stopped (SIGSTOP) for 3 s and continued, the engine goes on from where
    its crank was at its own pace: two captures around the stop are as many
    frames apart as the time it ran, not the stopped time's frames more."""
    stopped_for = 3.0
    with case.xvfb() as xvfb:
        app = case.start(xvfb, "ic_engine")
        time.sleep(0.5)
        before = time.monotonic()
        first = app.capture()
        first_at = (before + time.monotonic()) / 2
        time.sleep(0.3)
        stopped_at = time.monotonic()
        app.process.send_signal(signal.SIGSTOP)
        time.sleep(stopped_for)
        app.process.send_signal(signal.SIGCONT)
        continued_at = time.monotonic()
        time.sleep(0.4)
        before = time.monotonic()
        second = app.capture()
        second_at = (before + time.monotonic()) / 2
        app.keys("Escape")
        check(app.wait_exit(3) == 0, "ic_engine did not end cleanly")
    ran = (stopped_at - first_at) + (second_at - continued_at)
    frames = int((second_at - app.started) * 500) + 500  # even had it raced
    matches = case.frame_matches("ic_engine", [first, second], frames)
    for i, found in enumerate(matches):
        check(found, "capture %d is no frame of the engine's headless run (saved in %s)"
              % (i, case.out_dir))
    # A capture matches frames about a turn (1257 frames) apart. Racing
    # through the stop would put the second capture 1500 frames later, 243
    # frames more modulo a turn; running on at 500 frames a second puts it
    # within the tolerance.
    expected = ran * 500
    advanced = min((b - a for a in matches[0] for b in matches[1] if b > a),
                   key=lambda n: abs(n - expected), default=None)
    check(advanced is not None, "the second capture is no later frame than the first")
    print("the crank advanced %d frames over %.3f s of running (%.0f expected), stopped %.1f s"
          % (advanced, ran, expected, stopped_for))
    # A stall on a loaded machine loses frames too, but none gives frames more.
    check(expected / 2 <= advanced <= 1.1 * expected + 40,
          "the crank advanced %d frames, not about %.0f%s" % (
              advanced, expected, ": it raced through the stop" if advanced > expected else ""))


def cpu_demand(pid):
    """Seconds a process's threads have run, and waited to run, so far."""
    ran = waited = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
            fields = f.read().split()
        ran += int(fields[0]) * 1e-9
        waited += int(fields[1]) * 1e-9
    return ran, waited


# A moving pointer's path over jointed_arm's window, from where it starts to
# where it rests.
ARM_PATH = [(60, 60)] + [(100 + 40 * i, 150 + 60 * (i % 6)) for i in range(16)] + [(520, 140)]


def case_jointed_arm_paced(case):
    """jointed_arm draws one frame a display refresh: with the pointer still it
    leaves the processor idle most of the time (a loop without pause would be
    busy all of it, however loaded the machine); while the pointer moves,
    every picture it shows is the pose of a position the pointer passed, and
    it soon shows the current one."""
    poses = [case.snapshot("jointed_arm", frames=2, mouse=p) for p in ARM_PATH]
    with case.xvfb() as xvfb:
        app = case.start(xvfb, "jointed_arm")
        app.move_mouse(*ARM_PATH[0])
        harness.wait_for_picture(app, poses[0], case.out_dir, "jointed_arm_start")
        passed = [pose.rgb for pose in poses]
        delays = []
        for i in range(1, len(ARM_PATH)):
            app.move_mouse(*ARM_PATH[i])
            moved = time.monotonic()
            while True:
                picture = app.capture()
                if picture.rgb == passed[i]:
                    break
                if picture.rgb not in passed[:i] or time.monotonic() - moved > 2.0:
                    picture.write_ppm(os.path.join(case.out_dir, "jointed_arm_path_%d.window.ppm" % i))
                    raise Failure("with the pointer at %s the window showed %s (saved in %s)" % (
                        ARM_PATH[i], "the pose of an earlier position for 2 s" if picture.rgb in passed[:i]
                        else "no pose of the path so far", case.out_dir))
            delays.append(time.monotonic() - moved)
        time.sleep(0.5)
        ran, waited = cpu_demand(app.process.pid)
        start = time.monotonic()
        time.sleep(3.0)
        ran_after, waited_after = cpu_demand(app.process.pid)
        wall = time.monotonic() - start
        app.keys("Escape")
        check(app.wait_exit(3) == 0, "jointed_arm did not end cleanly")
    share = (ran_after - ran) / wall
    demand = share + (waited_after - waited) / wall
    print("pointer still: %.3f of a core, %.3f running or ready to run" % (share, demand))
    # Ready to run counts the time other processes held the processor, so a
    # busy loop shows as 1 even on a loaded machine.
    check(demand < 0.6,
          "jointed_arm ran or was ready to run %.2f of the time with the pointer still" % demand)
    delays.sort()
    print("the arm showed each position of the path %.3f s after the move at the median, %.3f s at most "
          "(each capture timed from the move's end)" % (delays[len(delays) // 2], delays[-1]))


def case_drawing_shows_at_once(case):
    """A program that draws on the visual page and then computes, without
    waiting or looking at its keys, has its drawing on the screen while it
    computes: each capture taken between two bars shows every bar drawn so
    far and no other."""
    bars = 5
    colours = [None, (0, 0, 168), (0, 168, 0), (0, 168, 168), (168, 0, 0), (168, 0, 168)]
    with case.xvfb() as xvfb:
        probe = case.start(xvfb, "drawprobe", ["--bars", str(bars), "--busy", "400"])

        def drawn():
            return len(probe.stdout().split())

        checked = 0
        deadline = time.monotonic() + 60
        while drawn() < bars:
            check(time.monotonic() < deadline, "drawprobe drew only %d bars in 60 s" % drawn())
            before = drawn()
            picture = probe.capture()
            if before == 0 or drawn() != before:
                continue  # a bar may have come during the capture
            shown = [k for k in range(1, bars + 1) if picture.pixel(60 * k + 20, 300) == colours[k]]
            if shown != list(range(1, before + 1)):
                picture.write_ppm(os.path.join(case.out_dir, "drawprobe.window.ppm"))
                raise Failure("after bar %d the window shows bars %s (saved in %s)"
                              % (before, shown, case.out_dir))
            checked += 1
        probe.keys("Escape")
        check(probe.wait_exit(5) == 0, "drawprobe failed: %s" % probe.stderr())
    check(checked >= 3, "only %d captures fell between two bars" % checked)
    print("%d captures between bars, each showing every bar drawn" % checked)


# Keys that move cab_lift's piston and man: each redraw draws the new pose
# and then erases the old one, both in exclusive-or.
WHOLE_POSE_KEYS = "p p p p p p m m m m o o o n n n p p"


def case_cab_lift_whole_poses(case):
    """While real keys move the device, the window never shows the moment
    between drawing the new pose and erasing the old one: every capture is
    the whole picture after some of the keys."""
    tokens = WHOLE_POSE_KEYS.split()
    pictures = [case.snapshot("cab_lift", " ".join(tokens[:i])) for i in range(len(tokens) + 1)]
    whole = {picture.rgb for picture in pictures}
    with case.xvfb() as xvfb:
        app = case.start(xvfb, "cab_lift")
        harness.wait_for_picture(app, pictures[0], case.out_dir, "cab_lift_start")
        app.focus()
        typist = threading.Thread(target=lambda: xvfb.xdotool(
            "key", "--delay", "60", *(harness.keysym(t) for t in tokens)))
        typist.start()
        captures = []
        while typist.is_alive():
            captures.append(app.capture())
        typist.join()
        harness.wait_for_picture(app, pictures[-1], case.out_dir, "cab_lift_end")
        app.keys("Escape")
        check(app.wait_exit(3) == 0, "cab_lift did not end cleanly")
    halves = [c for c in captures if c.rgb not in whole]
    if halves:
        halves[0].write_ppm(os.path.join(case.out_dir, "cab_lift_between.window.ppm"))
    check(not halves, "%d of %d captures show no whole pose (first saved in %s)"
          % (len(halves), len(captures), case.out_dir))
    check(len(captures) >= 5, "only %d captures while the keys came" % len(captures))
    print("%d captures while %d keys came, each a whole pose" % (len(captures), len(tokens)))


def case_jointed_arm_mouse_leaves(case):
    """A pointer that leaves the window fast leaves the arm where the last
    position inside put it, not at the edge or corner where it left."""
    with case.xvfb() as xvfb:
        app = case.start(xvfb, "jointed_arm")
        left, top, width, height = app.geometry()
        screen_width, screen_height = xvfb.size
        # A position inside, then a jump to a point of the screen outside.
        # (The pointer starts at the screen's centre, where a move to it
        # would never be reported.)
        for inside, outside in [((90, 450), (0, 0)), ((400, 300), (screen_width - 1, screen_height - 1)),
                                ((700, 100), (left + 700, 0)), ((37, 580), (0, top + 300))]:
            expected = case.snapshot("jointed_arm", frames=2, mouse=inside)
            name = "jointed_arm_left_from_%d_%d" % inside
            app.move_mouse(*inside)
            harness.wait_for_picture(app, expected, case.out_dir, name)
            xvfb.xdotool("mousemove", "--sync", *map(str, outside))
            time.sleep(0.5)  # many frames
            harness.wait_for_picture(app, expected, case.out_dir, name, timeout=0)
        app.keys("Escape")
        check(app.wait_exit(3) == 0, "jointed_arm did not end cleanly")


# --- The window's scale ---------------------------------------------------------

# A screen that holds a 640 x 480 client area twice, not three times, a side.
SCALE_SCREEN = (1400, 1000)


def complaint(program, value):
    return '%s: MECANISME_SCALE="%s" is ignored: the window scale is a whole number from 1 to 8' % (
        program, value)


# The scale settings (environment, and X resources or None), the scale each
# gives backhoe on SCALE_SCREEN, and whether a bad MECANISME_SCALE is told.
SCALE_SETTINGS = [
    ({}, None, 1, False),
    ({"MECANISME_SCALE": "2"}, None, 2, False),
    ({"MECANISME_SCALE": "1", "GDK_SCALE": "2"}, "Xft.dpi:\t192\n", 1, False),
    ({"GDK_SCALE": "2"}, None, 2, False),
    ({}, "Xft.dpi:\t192\n", 2, False),
    ({}, "Xft.dpi:\t96\n", 1, False),
    # Bad values are passed over: the scale is what it would otherwise be.
    ({"MECANISME_SCALE": "0"}, None, 1, True),
    ({"MECANISME_SCALE": "9"}, None, 1, True),
    ({"MECANISME_SCALE": "-1"}, None, 1, True),
    ({"MECANISME_SCALE": "2x", "GDK_SCALE": "2"}, None, 2, True),
    ({"MECANISME_SCALE": ""}, "Xft.dpi:\t192\n", 2, True),
    # More than the screen holds: the largest scale that fits.
    ({"MECANISME_SCALE": "3"}, None, 2, False),
    ({"MECANISME_SCALE": "8"}, None, 2, False),
]


def case_scale_settings(case):
    """The window's scale comes from MECANISME_SCALE, else GDK_SCALE, else
    the X resource Xft.dpi, and is at most what the screen holds; a bad
    MECANISME_SCALE is told in one line and passed over. The window is
    centred at every scale."""
    program = "backhoe"
    entry = case.programs[program]
    with case.xvfb(width=SCALE_SCREEN[0], height=SCALE_SCREEN[1]) as xvfb:
        for env, resources, scale, complains in SCALE_SETTINGS:
            where = "with %s%s" % (env, ", X resources %r" % resources if resources else "")
            xvfb.set_resources(resources or "")
            app = case.start(xvfb, program, env=env)
            x, y, width, height = app.geometry()
            size = (entry["width"] * scale, entry["height"] * scale)
            check((width, height) == size,
                  "%s: the window is %dx%d, not %dx%d" % (where, width, height, *size))
            centred = ((SCALE_SCREEN[0] - width) // 2, (SCALE_SCREEN[1] - height) // 2)
            check((x, y) == centred, "%s: the window is at %s, not centred at %s" % (where, (x, y), centred))
            app.keys("Escape")
            check(app.wait_exit(3) == 0, "%s: ESC did not end it cleanly" % where)
            told = complaint(program, env.get("MECANISME_SCALE")) if complains else ""
            check(app.stderr() == told, "%s: stderr %r, not %r" % (where, app.stderr(), told))


def case_scale_picture(case):
    """At MECANISME_SCALE=2, after real keys, the window shows the picture
    drawn at k = 2, pixel for pixel as snapshot --scale 2 draws it; with
    MECANISME_PIXELS=blocks, the headless picture with each pixel a 2 x 2
    block. Another value of MECANISME_PIXELS is said in one line and passed
    over."""
    tokens = "p p o l l k t F2"
    crisp = case.snapshot("backhoe", tokens, scale=2)
    blocks = case.snapshot("backhoe", tokens).scaled(2)
    check(crisp != blocks, "the picture at k = 2 is the picture at 1 in blocks")
    settings = [({}, crisp, ""), ({"MECANISME_PIXELS": "blocks"}, blocks, ""),
                ({"MECANISME_PIXELS": "crisp"}, crisp, ""),
                ({"MECANISME_PIXELS": "sharp"}, crisp,
                 'backhoe: MECANISME_PIXELS="sharp" is ignored: the pixels are "crisp" (drawn at the '
                 'window\'s scale) or "blocks"')]
    with case.xvfb(width=SCALE_SCREEN[0], height=SCALE_SCREEN[1]) as xvfb:
        for env, expected, told in settings:
            where = "backhoe_scale_2_%s" % env.get("MECANISME_PIXELS", "unset")
            app = case.start(xvfb, "backhoe", env=dict(env, MECANISME_SCALE="2"))
            app.key_tokens(tokens)
            harness.wait_for_picture(app, expected, case.out_dir, where)
            app.keys("x", "Escape")
            check(app.wait_exit(3) == 0, "%s: backhoe did not end cleanly: %s" % (where, app.stderr()))
            check(app.stderr() == told, "%s: stderr %r, not %r" % (where, app.stderr(), told))


def case_scale_mouse(case):
    """At scale 2 the mouse is in page pixels: jointed_arm with the pointer at
    window (600, 300) draws what the headless run at k = 2 draws with the
    mouse at (300, 150)."""
    with case.xvfb(width=1700, height=1300) as xvfb:
        app = case.start(xvfb, "jointed_arm", env={"MECANISME_SCALE": "2"})
        for x, y in [(600, 300), (1599, 1199), (3, 1)]:
            page = (x // 2, y // 2)
            expected = case.snapshot("jointed_arm", frames=2, mouse=page, scale=2)
            app.move_mouse(x, y)
            harness.wait_for_picture(app, expected, case.out_dir, "jointed_arm_scale_2_%d_%d" % (x, y))
        app.keys("Escape")
        check(app.wait_exit(3) == 0, "jointed_arm did not end cleanly")


# --- The window's icon ------------------------------------------------------------


def case_icons(case):
    """Each program's window carries its installed icon (desktop/icons) as
    _NET_WM_ICON, opaque, at least 64 x 64, for a taskbar or window switcher
    to show."""
    with case.xvfb() as xvfb:
        for program in case.programs:
            app = case.start(xvfb, program)
            icon = app.icon()
            app.kill()
            check(icon is not None, "%s: the window has no _NET_WM_ICON" % program)
            picture, alpha = icon
            size = "%dx%d" % (picture.width, picture.height)
            check(picture.width >= 64 and picture.height >= 64, "%s: the icon is %s" % (program, size))
            kept_path = os.path.join(SOURCE_DIR, "desktop", "icons", size, program + ".png")
            check(os.path.exists(kept_path), "%s: no icon of %s is installed" % (program, size))
            kept, kept_alpha = harness.read_png(kept_path)
            check(picture == kept, "%s: the window's icon is not %s: %s" % (
                program, kept_path, picture.differences(kept)))
            check(alpha == (kept_alpha or b"\xff" * len(alpha)), "%s: the icon's alpha differs" % program)


# --- Native Wayland -----------------------------------------------------------------


def wait_for_surface(weston, app, expected, name, out_dir, timeout=10.0):
    """Captures the compositor's output until `expected` shows in it."""
    deadline = time.monotonic() + timeout
    while True:
        shown = weston.capture()
        if shown.find(expected) is not None:
            return
        if not app.running():
            raise Failure("%s ended (%d): %s" % (name, app.process.returncode, app.stderr()))
        if time.monotonic() > deadline:
            shown.write_ppm(os.path.join(out_dir, name + ".output.ppm"))
            expected.write_ppm(os.path.join(out_dir, name + ".headless.ppm"))
            raise Failure("%s: the compositor does not show the headless picture (saved in %s)"
                          % (name, out_dir))
        time.sleep(0.1)


def case_wayland(case):
    """With a Wayland compositor (weston) and no X display, backhoe opens its
    window there: after real keys it shows the headless picture, pixel for
    pixel, and ESC ends it. A window that gets no surface, a compositor
    that goes away and no compositor at all each give one line and exit
    status 1."""
    program = "backhoe"
    tokens = "p p o l l k t"
    started = case.snapshot(program)
    expected = case.snapshot(program, tokens)
    with case.xvfb(width=1000, height=800) as xvfb, harness.Weston(xvfb, 900, 700, case.out_dir) as weston:
        weston.focus()
        app = harness.Program(xvfb, case.tool(program), None, env=weston.program_env)
        wait_for_surface(weston, app, started, program, case.out_dir)
        xvfb.xdotool("key", "--delay", "30", *map(harness.keysym, tokens.split()))
        wait_for_surface(weston, app, expected, program, case.out_dir)
        xvfb.xdotool("key", "Escape")
        status = app.wait_exit(3)
        check(status == 0, "ESC ended it with status %d: %s" % (status, app.stderr()))
        check(app.stderr() == "", "stderr: %r" % app.stderr())

        # SDL's framebuffer acceleration turned off by the user: under
        # Wayland the window then has nothing to draw on.
        no_surface = dict(weston.program_env, SDL_FRAMEBUFFER_ACCELERATION="0")
        app = harness.Program(xvfb, case.tool(program), None, env=no_surface)
        check(app.wait_exit(3) == 1, "without a surface: exit status %d" % app.process.returncode)
        message = app.stderr()
        check(message.startswith("%s: cannot open the graphics window: the window has no surface to draw on"
                                 % program) and "\n" not in message, "without a surface: stderr %r" % message)

        app = harness.Program(xvfb, case.tool(program), None, env=weston.program_env)
        wait_for_surface(weston, app, started, program, case.out_dir)
        weston.process.kill()
        check(app.wait_exit(3) == 1, "the compositor killed: exit status %d" % app.process.returncode)
        check(app.stderr() == "%s: the graphics window was lost: the display closed the connection" % program,
              "the compositor killed: stderr %r" % app.stderr())

        no_compositor = dict(weston.program_env, WAYLAND_DISPLAY="no-compositor")
        app = harness.Program(xvfb, case.tool(program), None, env=no_compositor)
        check(app.wait_exit(3) == 1, "no compositor: exit status %d" % app.process.returncode)
        message = app.stderr()
        check(message.startswith('%s: cannot open the graphics window: cannot reach the Wayland display '
                                 '"no-compositor"' % program) and "\n" not in message,
              "no compositor: stderr %r" % message)


def free_display_number():
    """A display number no X server listens on."""
    number = 900
    while os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
        number += 1
    return number


# Environments without a usable display, and how the reason begins.
NO_DISPLAY = [
    ({}, "no display (DISPLAY is not set)"),
    ({"DISPLAY": ":%d" % free_display_number()}, "cannot reach the X display"),
    # SDL's own stand-ins for a display show nothing.
    ({"SDL_VIDEODRIVER": "offscreen"}, "no display (SDL's \"offscreen\" video driver"),
    ({"SDL_VIDEODRIVER": "dummy"}, "no display (SDL's \"dummy\" video driver"),
]


def case_no_display(case):
    """Without a display the program says why in one line and ends with
    status 1 within a second, rather than running on an invisible window."""
    for extra, reason in NO_DISPLAY:
        env = harness.display_free_env()
        env["XDG_RUNTIME_DIR"] = case.out_dir  # no Wayland compositor's socket there
        env.update(extra)
        started = time.monotonic()
        done = harness.run([case.tool("gear_train")], env=env, timeout=5, check_status=False)
        took = time.monotonic() - started
        message = done.stderr.decode(errors="replace")
        where = "with %s" % (extra or "no DISPLAY")
        check(done.returncode == 1, "%s: exit status %d" % (where, done.returncode))
        check(message.startswith("gear_train: cannot open the graphics window: " + reason)
              and message.count("\n") == 1, "%s: stderr %r" % (where, message))
        check(took < 1.0, "%s: took %.2f s" % (where, took))


def case_small_screen(case):
    """A screen smaller than the client area opens no window."""
    with case.xvfb(width=640, height=480) as xvfb:
        started = time.monotonic()
        done = harness.run([case.tool("gear_train")], env=xvfb.env, timeout=5, check_status=False)
        took = time.monotonic() - started
    message = done.stderr.decode(errors="replace")
    check(done.returncode == 1, "exit status %d" % done.returncode)
    check(message.startswith("gear_train: cannot open the graphics window: "), "stderr: %r" % message)
    check(took < 1.0, "took %.2f s" % took)


CASES = {
    "keyprobe": case_keyprobe,
    "no_display": case_no_display,
    "small_screen": case_small_screen,
    "reopen": case_reopen,
    "interrupt": case_interrupt,
    "sdl_backend": case_sdl_backend,
    "window_lost": case_window_lost,
    "gear_train.picture": case_gear_train_picture,
}
for _program in PICTURE_KEYS:
    CASES[_program + ".picture"] = picture_case(_program)
CASES["jointed_arm.mouse"] = case_jointed_arm_mouse
CASES["jointed_arm.mouse_leaves"] = case_jointed_arm_mouse_leaves
CASES["jointed_arm.paced"] = case_jointed_arm_paced
CASES["ic_engine.speed"] = case_ic_engine_speed
CASES["ic_engine.speed_crisp"] = case_ic_engine_speed_crisp
CASES["ic_engine.after_stop"] = case_ic_engine_after_stop
CASES["cab_lift.whole_poses"] = case_cab_lift_whole_poses
CASES["drawing_shows_at_once"] = case_drawing_shows_at_once
CASES["scale.settings"] = case_scale_settings
CASES["scale.picture"] = case_scale_picture
CASES["scale.mouse"] = case_scale_mouse
CASES["icons"] = case_icons
CASES["wayland"] = case_wayland

# Cases that measure time run alone, away from the load of other tests.
SERIAL = {"ic_engine.speed", "ic_engine.speed_crisp", "ic_engine.after_stop"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--bin")
    parser.add_argument("--out")
    parser.add_argument("case", nargs="?")
    args = parser.parse_args()
    if args.list:
        for name in CASES:
            print(name + (" serial" if name in SERIAL else ""))
        return 0
    per_program = args.case and args.case.endswith(".window")
    if (args.case not in CASES and not per_program) or not args.bin or not args.out:
        parser.error("give --bin, --out and PROGRAM.window or one of: " + " ".join(CASES))
    out_dir = os.path.join(args.out, args.case)
    os.makedirs(out_dir, exist_ok=True)
    try:
        case = Case(args.bin, out_dir)
        if per_program:
            program = args.case[:-len(".window")]
            check(program in case.programs, "%s is no program of the registry" % program)
            case_window(case, program)
        else:
            CASES[args.case](case)
    except Failure as failure:
        print("FAILED %s: %s" % (args.case, failure))
        return 1
    print("passed %s" % args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
