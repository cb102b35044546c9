"""The stopwatch with Orca, as a blind user meets it: keys pressed, Orca's speech checked.

Starts Orca with its debug log, then the stopwatch, and uses the keyboard alone: Start/Stop
pressed says whether the watch runs; Shift+Tab to the reading says the reading of that moment,
equal to the digital readout on screen, and a new one when it is reached again later; 30 s of
running say nothing at all (no progress bar); an alarm set with the keyboard is announced once;
Tab through the preset lists says nothing of their selection; an alarm field is read with its
value; a lap taken with Ctrl+L is announced once; Alt+F opens the File menu, whose items (and
the Laps menu's) are read with their shortcuts, and About chosen there is read with its version;
the Laps window's table is read row by row.
Every step waits for a condition with a deadline; nothing waits a fixed time except the
quiet spells it checks.

usage: orca_test.py <stopwatch program> <work folder> <screenshot on failure>
"""

import os
import re
import subprocess
import sys
import time

import pyatspi

from atspi_tree import descendants

failures = []

# Orca as its own launcher starts it, with two differences: its debug file is written a line at
# a time (through a buffer Orca would hold its last lines back), and it does not look for
# another Orca of this user elsewhere on the machine (a developer's own, or a second test run),
# since this one has a session bus of its own.
ORCA = """
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(None, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""

# An utterance of several lines is known by its first.
SPOKEN = re.compile(r" - SPEECH OUTPUT: '(.*?)(?:'\s*(?:\{[^{}]*\})?\s*)?$")
READING = re.compile(r"(minus )?(\d+) minutes? (minus )?(\d+) seconds?")


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)
    return condition


class Orca:
    """Orca's utterances, read from its debug log as they come."""

    def __init__(self, log):
        self.log = log
        self.offset = 0
        self.heard = []  # (when it was read, text)

    def poll(self):
        try:
            with open(self.log, "rb") as log:
                log.seek(self.offset)
                data = log.read()
        except FileNotFoundError:
            return
        complete = data[:data.rfind(b"\n") + 1]
        self.offset += len(complete)
        now = time.monotonic()
        for line in complete.decode(errors="replace").splitlines():
            spoken = SPOKEN.search(line)
            if spoken:
                self.heard.append((now, spoken[1]))

    def mark(self):
        self.poll()
        return len(self.heard)

    def since(self, mark):
        self.poll()
        return [text for _, text in self.heard[mark:]]

    def wait_for(self, what, pattern, mark, seconds=90):
        """The first utterance after `mark` matching `pattern`, with the time it was read."""
        deadline = time.monotonic() + seconds
        while True:
            self.poll()
            for when, text in self.heard[mark:]:
                if re.search(pattern, text):
                    return when, text
            if time.monotonic() > deadline:
                raise AssertionError(f"Orca did not say {what} within {seconds} s; it said "
                                     f"{[t for _, t in self.heard[mark:]][-12:]}")
            time.sleep(0.05)


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


def chord(modifier, name):
    """A modifier held while a key is pressed, as a person presses them. Each key event goes
    through the screen reader before the program gets it; on a busy machine `xdotool key alt+f`,
    its events sent at once, opened no menu three times in a row."""
    subprocess.run(["xdotool", "keydown", modifier], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", name], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "keyup", modifier], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "50", text], check=True)


def move_to(orca, name_pattern, direction="Tab", most=45):
    """Tabs until Orca names the control, as a blind user finds one."""
    for _ in range(most):
        mark = orca.mark()
        key(direction)
        try:
            orca.wait_for(name_pattern, name_pattern, mark, 10)
            return
        except AssertionError:
            continue
    raise AssertionError(f"no control matching {name_pattern!r} reached with {direction}")


def seconds_of(text):
    match = READING.search(text)
    if not match:
        return None
    minutes = int(match[2]) * (-1 if match[1] else 1)
    seconds = int(match[4]) * (-1 if match[3] else 1)
    return minutes * 60 + seconds


def readout_seconds(window):
    """The digital readout on screen, as its two labels show it."""
    parts = {}
    for node in descendants(window):
        node.clearCache()
        if node.description in ("Minutes of the reading", "Seconds of the reading") \
                and node.getRoleName() == "label":
            parts[node.description] = int(node.name)
    return parts["Minutes of the reading"] * 60 + parts["Seconds of the reading"]


def accessibility_bus_answers():
    try:
        return pyatspi.Registry.getDesktop(0) is not None
    except Exception:
        return False


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def main():
    program, work, screenshot = sys.argv[1], sys.argv[2], sys.argv[3]
    log = os.path.join(work, "orca.log")
    # The accessibility bus first: started on demand by the first to ask, it can keep a busy
    # machine's Orca waiting past its own time limits.
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    deadline = time.monotonic() + 120
    while not accessibility_bus_answers():
        if time.monotonic() > deadline:
            print("FAILED: the accessibility bus did not start within 120 s")
            return 1
        time.sleep(0.2)
    orca_output = open(os.path.join(work, "orca.out"), "wb")
    orca_process = subprocess.Popen([sys.executable, "-c", ORCA, log],
                                    stdout=orca_output, stderr=subprocess.STDOUT)
    program_process = None
    orca = Orca(log)
    try:
        # Orca takes seconds to start, and minutes on a machine busy with other work.
        orca.wait_for("that it runs", r"Screen reader on", 0, 300)
        with open(os.path.join(work, "program.log"), "ab") as out:
            program_process = subprocess.Popen([program], stdout=out, stderr=subprocess.STDOUT)
        run(orca, program_process)
    except AssertionError as error:
        failures.append(str(error))
        print("FAILED:", error)
    finally:
        if failures:
            subprocess.run(["import", "-window", "root", screenshot], check=False)
            print("screenshot:", screenshot)
            print("Orca said:\n  " + "\n  ".join(t for _, t in orca.heard[-60:]))
            with open(os.path.join(work, "orca.out"), errors="replace") as out:
                print("Orca's own output:\n" + out.read()[-3000:])
        for process in (program_process, orca_process, bus):
            if process is not None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
    return 1 if failures else 0


def run(orca, program_process):
    app = None
    deadline = time.monotonic() + 180
    while app is None:
        app = application(program_process.pid)
        if time.monotonic() > deadline:
            raise AssertionError("the stopwatch never came on the accessibility bus")
        time.sleep(0.1)
    window = next(w for w in app if w is not None and w.name == "Stopwatch")
    # Without a window manager nobody else gives the window the keyboard focus.
    window_id = subprocess.run(["xdotool", "search", "--name", "^Stopwatch$"], check=True,
                               capture_output=True, text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True, timeout=20)
    orca.wait_for("the focused Start/Stop", r"Stop the stopwatch push button", 0, 180)

    # Start/Stop says whether the watch now runs, once.
    for heard in ("Stopwatch stopped", "Stopwatch running"):
        mark = orca.mark()
        key("space")
        orca.wait_for(heard, heard, mark)
        time.sleep(1)  # anything said twice would follow at once
        said = [t for t in orca.since(mark) if heard in t]
        check(len(said) == 1, f"{heard!r} said once, not {said}")

    # The reading on demand: Shift+Tab from Start/Stop, the reading of that moment.
    readings = []
    for _ in range(2):
        mark = orca.mark()
        key("shift+Tab")
        when, text = orca.wait_for("the reading", READING.pattern, mark)
        on_screen = readout_seconds(window)
        lag = time.monotonic() - when
        check(abs(seconds_of(text) - on_screen) <= 1 + int(lag),
              f"the reading heard ({text!r}) is the one on screen ({on_screen} s)")
        readings.append(seconds_of(text))
        mark = orca.mark()
        key("Tab")
        orca.wait_for("Start/Stop again", r"Stop the stopwatch", mark)
        time.sleep(3)
    check(readings[1] > readings[0] + 1, f"the reading heard again is the new one: {readings}")

    # Nothing speaks by itself while the watch runs: no progress bar, no reading.
    mark = orca.mark()
    time.sleep(30)
    said = orca.since(mark)
    check(not said, f"30 s of running say nothing, not {said}")
    check(not any("percent" in t for _, t in orca.heard), "the progress bar never speaks")

    # An alarm set with the keyboard: Stop, Reset, On, 0:03, Start; announced once.
    mark = orca.mark()
    key("space")
    orca.wait_for("the watch stopped", "Stopwatch stopped", mark)
    move_to(orca, r"Reset the reading")
    mark = orca.mark()
    key("space")
    orca.wait_for("the reading reset", "Reset to 0 minutes 0 seconds", mark)
    # On the way, Tab goes through the two preset lists, whose edit fields select their text as
    # the focus comes and drop it as it goes: no news to a reader.
    mark = orca.mark()
    move_to(orca, r"Alarm on or off")
    chatter = [t for t in orca.since(mark)
               if re.fullmatch(r"selected\.?|Text unselected\.|Selection deleted\.", t)]
    check(not chatter, f"Tab through the preset lists says no selection, not {chatter}")
    mark = orca.mark()
    key("Up")
    orca.wait_for("On chosen", r"^On", mark)
    mark = orca.mark()
    move_to(orca, r"Alarm second", "shift+Tab")
    # The field says what it holds: the one character "0" was once dropped with the line's last
    # character, leaving "Alarm second text, selected".
    orca.wait_for("the alarm second's value", r"^0 selected", mark, 10)
    key("End")
    key("BackSpace")
    type_text("3")
    move_to(orca, r"Start the stopwatch")
    mark = orca.mark()
    key("space")
    orca.wait_for("the watch running", "Stopwatch running", mark)
    orca.wait_for("the alarm", r"Alarm: 0 minutes 3 seconds", mark)
    time.sleep(5)  # the blinking's three ticks, and more
    said = [t for t in orca.since(mark) if t.startswith("notification Alarm")]
    check(len(said) == 1, f"the alarm announced once, not {said}")
    print("heard:", "; ".join(t for _, t in orca.heard if "notification" in t))

    # A lap taken with Ctrl+L while the watch runs is announced once, with its own time.
    mark = orca.mark()
    chord("ctrl", "l")
    orca.wait_for("the lap", r"Lap 1: (\d+ minutes? )?\d+\.\d\d seconds", mark)
    time.sleep(2)
    said = [t for t in orca.since(mark) if "Lap 1:" in t]
    check(len(said) == 1, f"the lap announced once, not {said}")
    mark = orca.mark()
    chord("ctrl", "l")
    orca.wait_for("the second lap", r"Lap 2: ", mark)
    print("heard:", "; ".join(t for _, t in orca.heard if "notification Lap" in t))

    # The menus found with their access keys, each item read with its shortcut; About chosen
    # from the menu reads its version line too, not only its title and the focused OK.
    for _ in range(3):  # a key pressed while Orca is still busy can go unnoticed
        mark = orca.mark()
        chord("alt", "f")
        try:
            orca.wait_for("the Exit item with its shortcut", r"^Exit Ctrl\+Q", mark, 15)
            break
        except AssertionError:
            key("Escape")
    else:
        raise AssertionError("Alt+F never opened the File menu to its Exit item")
    mark = orca.mark()
    key("Right")
    orca.wait_for("the Lap item with its shortcut", r"^Lap Ctrl\+L", mark)
    mark = orca.mark()
    key("Right")
    orca.wait_for("the About item with its shortcut", r"^About Ctrl\+A", mark)
    mark = orca.mark()
    key("Return")
    _, text = orca.wait_for("the About window", r"^About Bransk - Quorvel - Clock", mark)
    check("Version 1.2.0" in text, f"the About window read with its version, not {text!r}")
    orca.wait_for("the focused OK", r"^OK push button", mark)

    # The Laps window: its table has the focus, and the arrows read the laps row by row.
    key("Escape")
    # Without a window manager nobody gives the main window the keyboard back.
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True, timeout=20)
    time.sleep(1)
    mark = orca.mark()
    chord("ctrl", "shift+l")
    orca.wait_for("the Laps window's table", r"Laps", mark)
    time.sleep(1)
    mark = orca.mark()
    key("Down")
    try:
        orca.wait_for("a lap's row with its columns' names", r"Lap time \d+:\d\d\.\d\d", mark, 30)
    finally:
        time.sleep(1)
        print("heard in the Laps window:", "; ".join(orca.since(mark)))


if __name__ == "__main__":
    status = main()
    print("PASSED" if status == 0 else "FAILED: " + "; ".join(failures))
    sys.exit(status)
