"""The window as a screen reader finds it over the AT-SPI bus.

Runs the window driven by its standard input (kerbwise_scripted_window, given as the only
argument) and checks, through pyatspi, what the bus tells of it: the window a frame named by its
caption, the labels named by the captions they show, kept current as they change, the grid a
table with its row and column counts, header cells, each cell's text, and the current cell
focused, the profile a chart with its name and description, and the object that the focus events leave focused, as a screen reader follows them:
the grid's current cell, shown, when the grid takes the focus, and the editor, named by the cell
it edits, while it is open. Needs a display and a session bus of its own (xvfb-run,
dbus-run-session).
"""

import os
import select
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

APP_NAME = "kerbwise-scripted-window"
HEADERS = ["Rec#", "Start", "Forward1", "Back1", "Forward2", "Back2"]
failures = []
passes = []


def check(what, actual, expected):
    if actual == expected:
        passes.append(what)
        print(f"ok: {what}")
    else:
        failures.append(what)
        print(f"FAILED: {what}: {actual!r}, expected {expected!r}")


class Window:
    def __init__(self, program):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.process = subprocess.Popen(
            [program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True
        )
        self.wait_ok()

    def wait_ok(self):
        ready, _, _ = select.select([self.process.stdout], [], [], 60)
        line = self.process.stdout.readline() if ready else ""
        if line.strip() != "ok":
            sys.exit(f"the window did not answer ({line!r})")

    def step(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        self.wait_ok()
        pump_events(0.5)  # the events the step raised reach the bus, and this end of it

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)


def pump_events(seconds):
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.02)


class FocusWatch:
    """The object that the focus events on the bus left focused last."""

    def __init__(self):
        self.focused = None
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused")

    def on_event(self, event):
        if event.detail1 == 1:
            self.focused = event.source


def find_application():
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and application.name == APP_NAME:
                return application
        time.sleep(0.5)
    sys.exit("the window's program never appeared on the AT-SPI bus")


def role(accessible):
    return accessible.getRoleName()


def focused(accessible):
    return accessible.getState().contains(pyatspi.STATE_FOCUSED)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def main():
    watch = FocusWatch()
    window = Window(sys.argv[1])
    application = find_application()
    frames = [application.getChildAtIndex(i) for i in range(application.childCount)]
    frames = [frame for frame in frames if role(frame) == "frame"]
    check("one frame", len(frames), 1)
    frame = frames[0]
    check("the frame's name", frame.name, "Kerbwise")

    labels = pyatspi.findAllDescendants(frame, lambda a: role(a) == "label")
    by_name = {label.name: label for label in labels}
    for caption in ["???? Meters", "???? FB records", "<--Click a Cell", "Enter New Number",
                    "Press Enter", "Done!"]:
        check(f"a label named {caption!r}", caption in by_name, True)
    length_label = by_name.get("???? Meters")
    count_label = by_name.get("???? FB records")
    buttons = [b.name for b in pyatspi.findAllDescendants(frame, lambda a: role(a) == "push button")]
    check("the buttons' names", sorted(buttons), sorted([
        "Get Track Length from .trk", "Read FB Values from 3DO", "Write FB Values to 3DO",
        "Export FB Values to FB format file"]))

    grid = pyatspi.findDescendant(frame, lambda a: role(a) == "table")
    check("a table", grid is not None, True)
    check("the table's name", grid.name, "FB records")
    table = grid.queryTable()
    check("rows at start-up", table.nRows, 999)
    check("columns", table.nColumns, 6)
    check("column headers", [table.getColumnHeader(c).name for c in range(6)], HEADERS)
    check("the header of Back2, current at start-up, focused", focused(table.getColumnHeader(5)),
          True)
    check("an empty cell", table.getAccessibleAt(0, 2).name, "")

    charts = pyatspi.findAllDescendants(frame, lambda a: role(a) == "chart")
    check("one chart, the profile", [chart.name for chart in charts], ["Track profile"])
    if charts:
        check("the profile says what it shows",
              charts[0].description.startswith("Forward1, Back1, Forward2 and Back2 of each FB "
                                                "record in metres, along the track"), True)

    window.step("read")
    check("the frame's name after a read", frame.name, "Kerbwise track1.trk track1.3do")
    check("the track length label, kept current", length_label.name, " 2500 Meters")
    check("the record count label, kept current", count_label.name, " 200 FB Records")
    check("rows after the read", table.nRows, 200)
    check("Forward1 of record 1", table.getAccessibleAt(0, 2).name, "10")
    check("the record number of record 200", table.getAccessibleAt(199, 0).name, "200")
    check("Back2 of record 200", table.getAccessibleAt(199, 5).name, "-239")
    check("a cell's role", role(table.getAccessibleAt(5, 3)), "table cell")

    # The read leaves the focus on its button and Back2 of the last record current, out of view.
    check("Back2 of record 200 out of view after the read", showing(table.getAccessibleAt(199, 5)),
          False)
    window.step("key Shift+Tab")
    last = watch.focused
    check("Shift+Tab into the grid leaves a table cell focused",
          last is not None and role(last) == "table cell", True)
    if last is not None:
        check("the cell focused, by its place", last.getIndexInParent(), 200 * 6 + 5)
        check("the cell focused, by its text", last.name, "-239")
        check("the cell focused, shown", showing(last), True)

    window.step("focus-grid")
    window.step("key Up")
    window.step("key Home")
    check("the current cell focused", focused(table.getAccessibleAt(198, 2)), True)
    check("another cell not focused", focused(table.getAccessibleAt(199, 5)), False)

    window.step("edit 199 3 77")  # the grid's row 199 is the table's row 198, after the headers
    edited = table.getAccessibleAt(198, 3)
    check("an edited cell's text", edited.name, "77")
    check("an edited cell's description", edited.description, "Edited, not yet written")
    check("the cell below focused after Enter", focused(table.getAccessibleAt(199, 3)), True)
    last = watch.focused
    check("Enter leaves the cell below the focused object",
          last is not None and last.getIndexInParent(), 200 * 6 + 3)

    done = by_name.get("Done!")
    check("the write result hidden before a write", done.getState().contains(pyatspi.STATE_SHOWING),
          False)
    window.step("write")
    check("the write result shown after a write", done.getState().contains(pyatspi.STATE_SHOWING),
          True)
    check("the mark gone after the write", table.getAccessibleAt(198, 3).description, "")

    window.step("focus-grid")
    window.step("key Ctrl+Home")
    window.step("click 5 3")
    last = watch.focused
    check("the open editor focused", last is not None and role(last) == "text", True)
    if last is not None:
        check("the editor's name", last.name, "Cell editor for Back1 of record 5")
        check("the editor says what Enter does",
              "Enter writes the value into the cell" in last.description, True)
    window.step("key Escape")
    last = watch.focused
    check("Escape leaves the cell focused", last is not None and role(last) == "table cell", True)
    if last is not None:
        check("the cell focused after Escape, by its place", last.getIndexInParent(), 5 * 6 + 3)
        check("the cell focused after Escape, by its text", last.name, "24")

    window.close()
    print(f"atspi: {len(passes)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
