#!/usr/bin/env python3
"""The manager as a screen reader uses it, over AT-SPI, with two cards.

Run inside a private session bus (the test does: dbus-run-session --
accessibility_scenario.py BIN_DIR). Starts an X server, the accessibility bus and the manager on an emulated machine of its own,
opens the launcher through the tray stand-in's action and every window
through the launcher boxes' actions, and walks each window: every control on
screen is one object of a real role, named where it has a caption or its
window names it; a meter follows the card's signal; a fader set through its
value moves the card's volume. Exits 77 (skipped) when the AT-SPI tools are
missing, 1 on a failed check.
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenario_machine import (SKIP, Machine, card_lines, check_atspi, fail, main_of, poll,  # noqa: E402
                              start_accessibility_bus)

TRAY = "Einstellungen für Zentam"
LAUNCHER = "Zentam"
# The launcher's boxes and the windows they open, in the order they are
# opened: a card's digital and ADAT windows exclude each other, so each window
# is walked while it is open and closed again by its box.
WINDOWS = [
    ("Analog Inputs", "Analog Input"),
    ("Digital Inputs", "Digital Input"),
    ("ADAT Inputs", "ADAT Inputs"),
    ("Analog Outputs", "Analog Output"),
    ("Digital Outputs", "Digital Output"),
    ("ADAT Outputs", "ADAT Outputs"),
    ("Einstellungen", "Nuvrel Einstellungen Karte #1"),
]
# Roles whose objects a person reads by name: they carry a caption or their
# window names them.
NAMED_ROLES = {"push button", "toggle button", "check box", "radio button", "page tab", "slider", "progress bar"}


def showing(obj):
    import pyatspi
    return obj.getState().contains(pyatspi.STATE_SHOWING)


def descendants(node):
    out = []
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        out.append(child)
        out.extend(descendants(child))
    return out


def describe(obj):
    return "%s %r" % (obj.getRoleName(), obj.name)


def extents(obj):
    import pyatspi
    e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def action(obj, name):
    act = obj.queryAction()
    names = [act.getName(i).lower() for i in range(act.nActions)]
    if name not in names:
        fail("%s offers %r, not %r" % (describe(obj), names, name))
    act.doAction(names.index(name))


def walk_window(frame):
    """Every object on screen has a real role, is there once, and is named
    where a person reads it by name; returns the objects."""
    objects = [o for o in descendants(frame) if showing(o)]
    if not objects:
        fail("the window %r shows no accessible objects" % frame.name)
    fillers = [describe(o) for o in objects if o.getRoleName() in ("filler", "unknown")]
    if fillers:
        fail("%r: %d objects without a role: %s" % (frame.name, len(fillers), fillers[:8]))
    unnamed = [describe(o) for o in objects if o.getRoleName() in NAMED_ROLES and not o.name.strip()]
    if unnamed:
        fail("%r: %d objects without a name: %s" % (frame.name, len(unnamed), unnamed[:8]))
    # One control, one object: no two objects of one role and name on the same place.
    seen = {}
    for o in objects:
        key = (o.getRoleName(), o.name, extents(o))
        if key in seen:
            fail("%r: %s twice at %r" % (frame.name, describe(o), key[2]))
        seen[key] = o
    # The window names both cards' strips alike.
    cards = {}
    for o in objects:
        m = re.match(r"Karte ([12]) (.*)", o.name)
        if m:
            cards.setdefault(m.group(1), set()).add((o.getRoleName(), m.group(2)))
    if cards and cards.get("1") != cards.get("2"):
        fail("%r: card 1 has %r, card 2 %r" % (frame.name, sorted(cards.get("1", ())), sorted(cards.get("2", ()))))
    return objects


def by_name(objects, role, name):
    found = [o for o in objects if o.getRoleName() == role and o.name == name]
    if len(found) != 1:
        fail("%d %s objects named %r" % (len(found), role, name))
    return found[0]


def check_meter(machine, objects):
    """The meter reads the card's signal: nothing on silence, a level on a pattern."""
    meter = by_name(objects, "progress bar", "Karte 1 links")
    value = meter.queryValue()
    low = value.minimumValue
    machine.card("signal", "1", "in", "analog", "silence")
    poll("card 1's left analog input meter to fall to %g on silence" % low,
         lambda: value.currentValue <= low)
    machine.card("signal", "1", "in", "analog", "pattern")
    poll("card 1's left analog input meter to rise on a pattern", lambda: value.currentValue > low)
    machine.card("signal", "1", "in", "analog", "silence")
    poll("card 1's left analog input meter to fall again", lambda: value.currentValue <= low)
    return "meter %g..%g" % (low, value.maximumValue)


def analog_out_volume(machine, card):
    m = re.search(r"analog out:.*volume (0x[0-9A-Fa-f]{8})", card_lines(machine.card("show"), card))
    if not m:
        fail("no analog output volume of card %d in zentam-card show" % card)
    return int(m.group(1), 16)


def check_fader(machine, objects):
    """Setting card 2's left fader through its value moves card 2's left
    volume (the low word) to the bottom and back, the right one with it where
    the faders are linked, and nothing of card 1."""
    import pyatspi
    fader = by_name(objects, "slider", "Karte 2 Fader links")
    linked = by_name(objects, "check box", "Karte 2 Link").getState().contains(pyatspi.STATE_CHECKED)
    value = fader.queryValue()
    card1 = analog_out_volume(machine, 1)
    before = analog_out_volume(machine, 2)
    if before & 0xFFFF == 0:
        fail("card 2's left volume starts at 0")
    value.currentValue = value.minimumValue
    poll("card 2's left volume to follow the fader to %g" % value.minimumValue,
         lambda: analog_out_volume(machine, 2) & 0xFFFF == 0)
    right = analog_out_volume(machine, 2) >> 16
    if (right == 0) != linked or (not linked and right != before >> 16):
        fail("card 2's right volume is 0x%04X after the left fader went down, linked: %s" % (right, linked))
    value.currentValue = value.maximumValue
    poll("card 2's left volume to follow the fader to %g" % value.maximumValue,
         lambda: analog_out_volume(machine, 2) & 0xFFFF == 0xFFFF)
    if analog_out_volume(machine, 1) != card1:
        fail("card 1's volume moved with card 2's fader")
    return "fader %g..%g" % (value.minimumValue, value.maximumValue)


def scenario(bin_dir):
    machine = Machine(bin_dir, "a11y", session_bus=True).with_two_cards()
    try:
        start_accessibility_bus(machine)
        import pyatspi
        manager = machine.start([machine.program("Nuvrel95")])
        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            if manager.poll() is not None:
                fail("the manager ended (status %s):\n%s" % (manager.returncode, machine.output_of("Nuvrel95")))
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "Nuvrel95":
                    return app
            return None

        app = poll("the manager on the accessibility bus", application, 20)

        def frame(name):
            for i in range(app.childCount):
                child = app.getChildAtIndex(i)
                if child is not None and child.name == name and showing(child):
                    return child
            return None

        tray = poll("the tray stand-in", lambda: frame(TRAY))
        if tray.getRoleName() != "push button":
            fail("the tray stand-in is a %s" % tray.getRoleName())
        action(tray, "press")
        launcher = poll("the launcher", lambda: frame(LAUNCHER))
        boxes = {o.name.strip(): o for o in walk_window(launcher) if o.getRoleName() == "check box"}
        report = []
        for box_name, title in WINDOWS:
            box = boxes.get(box_name)
            if box is None:
                fail("the launcher has no box %r (it has %r)" % (box_name, sorted(boxes)))
            action(box, "toggle")
            window = poll("the window %r from the launcher's box %r" % (title, box_name), lambda: frame(title))
            objects = walk_window(window)
            report.append("%s: %d objects" % (title, len(objects)))
            if title == "Analog Input":
                report.append(check_meter(machine, objects))
            if title == "Analog Output":
                report.append(check_fader(machine, objects))
            action(box, "toggle")
            poll("the window %r to close with its box" % title, lambda: frame(title) is None)
        print("; ".join(report))
    finally:
        machine.close()


def main():
    if len(sys.argv) != 2:
        print("usage: accessibility_scenario.py BIN_DIR", file=sys.stderr)
        return 2
    missing = check_atspi()
    if missing:
        print("skipped: " + missing)
        return SKIP
    return main_of(lambda: scenario(sys.argv[1]))


if __name__ == "__main__":
    sys.exit(main())
