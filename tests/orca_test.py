"""The stopwatch with Orca, as a blind user meets it: keys pressed, Orca's speech checked.

Starts Orca with its debug log, then the stopwatch, and uses the keyboard alone: Start/Stop
pressed says whether the watch runs; Shift+Tab to the reading says the reading of that moment,
equal to the digital readout on screen, and a new one when it is reached again later; 30 s of
running say nothing at all (no progress bar); an alarm set with the keyboard is announced once;
Tab through the preset lists says nothing of their selection; an alarm field is read with its
value; flat review reads the window as the screen shows it (the menu bar, the frames' captions,
the preset lists' values); 99 typed into the alarm seconds is said to have become 0, and why;
Clear Saved failing on a save file that cannot be written tells its error and no check before
it; in the colour dialog each swatch the arrows reach is heard by its colour's name, and the one
taken with Space and Enter is the colour the part then has; Tab through the colour dialog reads
each field's name with its value, once; Alt+F opens the File menu, whose items are read with
their shortcuts, and About chosen there is read with its version; Tab through the About window
reads each button once; a lap taken with Ctrl+L is announced once, and the Laps window's
table is read row by row.
Every step waits for a condition with a deadline; nothing waits a fixed time except the
quiet spells it checks.

usage: orca_test.py <stopwatch program> <work folder> <screenshot on failure>
"""

import os
import re
import shutil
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
SPOKEN = re.compile(r" - SPEECH OUTPUT: '(.*?)(?:'\s*(?:\[?\{[^{}]*\}\]?)?\s*)?$")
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
        # Kept beside the screenshot: what Orca said, for the developer to read after a run.
        if os.path.exists(log):
            shutil.copy(log, os.path.join(os.path.dirname(screenshot), "orca_debug.log"))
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

    # Before the alarm: its blinking hides and shows the digital readout, and a reader that looked
    # at the readout while it was hidden may keep it as not visible (Qt 6.4 tells readers only that
    # it is showing again), leaving it out of flat review.
    flat_review_matches_screen(orca)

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

    alarm_correction_spoken(orca)
    clear_saved_that_fails_told_once(orca)
    colour_chosen_by_ear(orca)
    colour_dialog_fields_read_once(orca)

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

    # Tab through the About window: each button's name once, nothing of a selection.
    time.sleep(2)
    mark = orca.mark()
    for name in (r"^System Info", r"^OK push button"):
        step = orca.mark()
        key("Tab")
        orca.wait_for(name, name, step, 20)
        time.sleep(1)
    said = orca.since(mark)
    print("Tab through the About window, Orca said:", said)
    chatter = [t for t in said if CHATTER.fullmatch(t)]
    check(not chatter, f"Tab through the About window says no selection or bare value, not {chatter}")
    for name in ("System Info", "OK"):
        named = [t for t in said if t.startswith(name)]
        check(len(named) == 1, f"{name} read once, not {named}")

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




# What a colour is called, by the program's own words for it.
COLOUR = re.compile(r"^((very |pale |light |dark |greyish )*(black|white|grey|red|orange|yellow|"
                    r"yellow green|green|sea green|cyan|blue|purple|magenta|pink|brown|olive))\b")
# What a Tab into a field must not say: its selection, or its value on its own.
CHATTER = re.compile(r"selected\.?|Text unselected\.|Selection deleted\.|#?[0-9a-f]+")


def quiet_spell(orca, mark, seconds=2):
    """What Orca said since `mark`, once it has had time to say anything more."""
    time.sleep(seconds)
    return orca.since(mark)


def flat_review_matches_screen(orca):
    """Orca's flat review, line by line from the top of the window, reads what the screen shows:
    the menu bar, the frames' captions, the preset lists' values, the slider with its name."""
    mark = orca.mark()
    chord("Insert", "KP_Home")  # to the window's top line
    orca.wait_for("the top line", r".", mark, 20)
    time.sleep(1)
    for _ in range(40):
        step = orca.mark()
        key("KP_Page_Up")  # the next line
        try:
            orca.wait_for("the next line", r".", step, 8)
        except AssertionError:
            break
    lines = orca.since(mark)
    print("flat review, Orca said:", lines)
    review = " | ".join(lines)
    for shown in ("File", "Help", "Load/Save", "Digital Display!"):
        check(shown in review, f"flat review reads {shown!r}: {review}")
    check(not re.search(r"Preset minutes|Preset seconds", review),
          f"flat review reads the preset lists' values, not their names: {review}")
    key("KP_Subtract")  # flat review off, back to the focus
    time.sleep(2)


def alarm_correction_spoken(orca):
    """99 typed into the alarm seconds becomes 0 on screen, and Orca says so and why, once."""
    mark = orca.mark()
    move_to(orca, r"Alarm second", "shift+Tab")
    mark = orca.mark()
    type_text("99")
    heard = r"Alarm seconds set to 0: 99 is out of range"
    orca.wait_for("the alarm's correction", heard, mark)
    said = [t for t in quiet_spell(orca, mark) if re.search(heard, t)]
    check(len(said) == 1, f"the correction said once, not {said}")
    print("alarm 99 typed, Orca said:", orca.since(mark))


def clear_saved_that_fails_told_once(orca):
    """Clear Saved with a save file that cannot be written: the error, and the box's state told
    at most once, after the message, never "checked" before it."""
    # A folder in the save file's place: no save can work.
    if os.path.isfile("fileClockSave.bin"):
        os.remove("fileClockSave.bin")
    os.makedirs("fileClockSave.bin", exist_ok=True)
    move_to(orca, r"Clear all saved slots")
    mark = orca.mark()
    key("space")
    orca.wait_for("the save file's error", r"Could not", mark)
    before = orca.since(mark)
    check(not any(re.search(r"(?<!not )checked", t) for t in before),
          f"no check told before the error, not {before}")
    after = orca.mark()
    key("Return")
    orca.wait_for("the focus back on Clear Saved", r"Clear all saved slots", after)
    said = [t for t in quiet_spell(orca, after) if "checked" in t]
    check(len(said) <= 1, f"the box's state told at most once after the error, not {said}")
    print("Clear Saved failing, Orca said:", orca.since(mark))
    os.rmdir("fileClockSave.bin")


def colour_chosen_by_ear(orca):
    """Change Colour, the arrows through the basic colours, each swatch heard by its name; Space
    takes the swatch and Enter presses OK: the colour heard is the one the part now has."""
    move_to(orca, r"Change the colour")
    mark = orca.mark()
    key("space")
    orca.wait_for("the colour dialog", r"colour", mark)
    # The swatch the dialog opens on, heard before the arrows move: a busy Orca says it late, and
    # taken for the next one it would let an arrow's swatch go unheard.
    orca.wait_for("the swatch under the cursor", COLOUR.pattern, mark)
    time.sleep(1)
    heard = []
    for arrow in ("Right", "Down", "Right"):
        mark = orca.mark()
        key(arrow)
        _, text = orca.wait_for(f"the swatch after {arrow}", COLOUR.pattern, mark, 20)
        heard.append(COLOUR.match(text)[1])
    print("swatches heard:", heard)
    mark = orca.mark()
    key("space")
    key("Return")
    _, text = orca.wait_for("the colour taken", r"colour (changed to|stays) ", mark)
    check(text.endswith("changed to " + heard[-1]) or ("changed to " + heard[-1]) in text,
          f"the colour heard last ({heard[-1]!r}) is the one taken, Orca said {text!r}")


def colour_dialog_fields_read_once(orca):
    """Tab through the colour dialog: each field's name with its value, once, and nothing of
    its selection."""
    mark = orca.mark()
    key("space")  # Change Colour again
    orca.wait_for("the colour dialog", r"colour", mark)
    time.sleep(2)
    mark = orca.mark()
    for _ in range(20):
        step = orca.mark()
        key("Tab")
        try:
            # Orca's echo of the key is not what it says of the field, which may take a while.
            _, text = orca.wait_for("the next field", r"^(?!tab ?$).", step, 10)
        except AssertionError:
            continue
        time.sleep(1)  # all it says of this field, before the next Tab cuts it short
        if re.match(r"OK push button", text):
            break
    time.sleep(2)
    said = orca.since(mark)
    print("Tab through the colour dialog, Orca said:", said)
    chatter = [t for t in said if CHATTER.fullmatch(t)]
    check(not chatter, f"no selection or bare value told, not {chatter}")
    for field in ("Hue", "Sat", "Val", "Red", "Green", "Blue", "HTML"):
        named = [t for t in said if t.startswith(field)]
        check(len(named) == 1, f"{field} read once with its value, not {named}")
    mark = orca.mark()
    key("Escape")
    orca.wait_for("Change Colour again", r"Change the colour", mark)


if __name__ == "__main__":
    status = main()
    print("PASSED" if status == 0 else "FAILED: " + "; ".join(failures))
    sys.exit(status)
