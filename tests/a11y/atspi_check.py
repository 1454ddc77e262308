#!/usr/bin/python3
"""The panel as a screen reader meets it: on a real accessibility bus (AT-SPI), in a session
of its own under Xvfb, not through the toolkit's own objects.

    atspi_check.py PANEL UNITSIM

Starts the panel on a simulated unit and checks that it appears on the bus, that each combo
box is labelled by its caption label, that no two buttons share a name, and that the dialog
turns busy (and back) while a unit that fell silent holds it. Exits 0 when every check holds,
1 when one fails (the panel not appearing on the bus among them), 2 on a usage error.
"""

import os
import select
import signal
import subprocess
import sys
import time

IN_SESSION = "--in-session"
# Generous bounds for a loaded machine; a check waits only until what it waits for happens.
APPEAR_S = 30
ANSWER_S = 30

DIALOG_NAME = "Orvane Control Panel (Version2.0)"
CAPTION_LABELS = {"Connection", "Intensity Level(%)"}
DISTINCT_BUTTONS = [
    "Intensity Up", "Intensity Down", "Intensity Set",
    "Exposure Time Up", "Exposure Time Down", "Exposure Time Set",
    "Lamp Hours Get", "Open Shutter", "Close Shutter",
]
UNIT_LOST = "No responds from the unit"


def start_display():
    """An X server on a display number it picks itself, so parallel runs never collide."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    # Read to the line's end: the server dies if its pipe closes before it has written it.
    line = b""
    while not line.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], APPEAR_S)
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            break
        line += chunk
    os.close(read_end)
    if not line.endswith(b"\n"):
        server.kill()
        sys.exit("Xvfb did not start")
    return server, ":" + line.decode().strip()


def outer(args):
    """Runs the checks in a session bus of their own, which ends with them."""
    server, display = start_display()
    try:
        env = dict(os.environ, DISPLAY=display)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        return subprocess.call(
            ["dbus-run-session", "--", sys.executable, __file__, IN_SESSION] + args, env=env)
    finally:
        server.terminate()
        server.wait()


class Checks:
    def __init__(self):
        self.failed = 0
        self.passed = 0

    def expect(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print("ok   " + what)
        else:
            self.failed += 1
            print("FAIL " + what + (": " + detail if detail else ""))
        return ok


def wait_for(condition, seconds, pump, alive=lambda: True):
    """What `condition` finds, once it finds something; None when time runs out or the
    program looked at is no longer `alive`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and alive():
        found = condition()
        if found:
            return found
        pump()
    return condition() or None


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def relation_targets(node, relation):
    targets = []
    for rel in node.get_relation_set() or []:
        if rel.get_relation_type() == relation:
            targets += [rel.get_target(k) for k in range(rel.get_n_targets())]
    return targets


def inner(panel_path, unitsim_path):
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib

    checks = Checks()
    context = GLib.MainContext.default()

    def pump():
        while context.iteration(False):
            pass
        time.sleep(0.05)

    unit = subprocess.Popen([unitsim_path, "--warmup", "100"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)
    device = unit.stdout.readline().strip()
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    panel = subprocess.Popen([panel_path, "--port", device], env=env)

    # The sender is asked its name only once the panel answers again.
    busy_events = []

    def on_busy(event):
        busy_events.append((event.source, bool(event.detail1)))

    def busy_changes():
        return [busy for source, busy in busy_events
                if source is not None and source.get_name() == DIALOG_NAME]

    listener = Atspi.EventListener.new(on_busy)
    listener.register("object:state-changed:busy")

    def in_panel(role, name):
        """A function that finds the panel's object of `role` and `name` on the bus."""
        def find():
            desktop = Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                app = desktop.get_child_at_index(i)
                if app is None or app.get_process_id() != panel.pid:
                    continue
                for node in walk(app):
                    if node.get_role() == role and node.get_name() == name:
                        return node
            return None
        return find

    def panel_runs():
        return panel.poll() is None

    try:
        dialog = wait_for(in_panel(Atspi.Role.DIALOG, DIALOG_NAME), APPEAR_S, pump, panel_runs)
        if not checks.expect(dialog is not None, "the panel appears on the accessibility bus",
                             "the panel ended with %r" % panel.poll() if not panel_runs() else ""):
            return 1
        nodes = list(walk(dialog))

        combos = [n for n in nodes if n.get_role() == Atspi.Role.COMBO_BOX]
        labels = set()
        for combo in combos:
            by = relation_targets(combo, Atspi.RelationType.LABELLED_BY)
            names = [t.get_name().strip() for t in by]
            checks.expect(len(names) == 1, "combo box %r is labelled by one label" % combo.get_name(),
                          "labelled by %r" % names)
            labels.update(names)
            for label in by:
                checks.expect(combo in relation_targets(label, Atspi.RelationType.LABEL_FOR),
                              "label %r is the label for its combo box" % label.get_name())
        checks.expect(labels == CAPTION_LABELS, "the combo boxes are labelled by their captions",
                      "labels %r" % sorted(labels))

        buttons = [n.get_name() for n in nodes if n.get_role() == Atspi.Role.PUSH_BUTTON]
        repeated = sorted({b for b in buttons if buttons.count(b) > 1})
        checks.expect(not repeated, "no two buttons share a name", "repeated %r" % repeated)
        missing = [b for b in DISTINCT_BUTTONS if b not in buttons]
        checks.expect(not missing, "the look-alike buttons are named apart", "missing %r" % missing)

        def button(name):
            return next(n for n in walk(dialog)
                        if n.get_role() == Atspi.Role.PUSH_BUTTON and n.get_name() == name)

        def enabled(name):
            return button(name).get_state_set().contains(Atspi.StateType.ENABLED)

        connect = button("Connect")
        connect.do_action(0)
        connected = wait_for(lambda: enabled("Disconnect") and enabled("Turn Lamp ON"), ANSWER_S,
                             pump, panel_runs)
        if not checks.expect(connected, "Connect through the bus starts a session"):
            return 1
        checks.expect(not busy_events, "the dialog is never busy while the unit answers in time",
                      "changes %r" % busy_changes())

        unit.stdin.write("silent on\n")
        unit.stdin.flush()

        box = wait_for(in_panel(Atspi.Role.LABEL, UNIT_LOST), ANSWER_S, pump, panel_runs)
        checks.expect(box is not None, "the silent unit ends the session with %r" % UNIT_LOST)
        wait_for(lambda: len(busy_events) >= 2, ANSWER_S, pump)
        checks.expect(busy_changes() == [True, False],
                      "the dialog turns busy while the silent unit holds it, then not",
                      "changes %r" % busy_changes())
        checks.expect(not dialog.get_state_set().contains(Atspi.StateType.BUSY),
                      "the dialog is not busy once the session has ended")
    finally:
        listener.deregister("object:state-changed:busy")
        panel.terminate()
        try:
            panel.wait(10)
        except subprocess.TimeoutExpired:
            panel.kill()
            panel.wait()
        unit.stdin.close()
        unit.wait()
        print("%d passed, %d failed" % (checks.passed, checks.failed))
    return 1 if checks.failed else 0


def main(argv):
    if argv[:1] == [IN_SESSION]:
        return inner(*argv[1:3])
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    return outer(argv)


if __name__ == "__main__":
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    sys.exit(main(sys.argv[1:]))
