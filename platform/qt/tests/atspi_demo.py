#!/usr/bin/env python3
"""The demo form as a screen reader sees it over AT-SPI.

Run inside a private session bus on an X server (the test does:
xvfb-run -a dbus-run-session -- atspi_demo.py VCLQT_DEMO). Starts its own
accessibility bus (at-spi-bus-launcher) and the demo, walks the demo's
accessible tree and acts on it as an assistive client does, then ends both.
Exits 77 (skipped) when the AT-SPI tools are missing, 1 on a failed check.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
SKIP = 77


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def poll(what, check, seconds=10.0):
    """A bounded poll: `check` every 50 ms until it holds or time is up."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def main():
    if len(sys.argv) != 2:
        print("usage: atspi_demo.py VCLQT_DEMO", file=sys.stderr)
        return 2
    if not os.path.exists(LAUNCHER):
        print("skipped: %s is missing (Debian package at-spi2-core)" % LAUNCHER)
        return SKIP
    import importlib.util
    if importlib.util.find_spec("pyatspi") is None:
        print("skipped: the AT-SPI client is missing (Debian package python3-pyatspi)")
        return SKIP
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ or "DISPLAY" not in os.environ:
        print("needs a private session bus and an X server (xvfb-run -a dbus-run-session -- ...)", file=sys.stderr)
        return 2

    runtime = tempfile.mkdtemp(prefix="atspi-demo-")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               NO_AT_BRIDGE="0")
    os.environ["XDG_RUNTIME_DIR"] = runtime
    launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"], env=env)
    demo = None
    try:
        # The demo and the client find the accessibility bus through the
        # session bus: only once the launcher owns its name there.
        from gi.repository import Gio, GLib
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)

        def bus_up():
            reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                      Gio.DBusCallFlags.NONE, -1, None)
            return reply.unpack()[0]

        poll("the accessibility bus", bus_up)
        import pyatspi
        demo = subprocess.Popen([sys.argv[1]], env=env)
        desktop = pyatspi.Registry.getDesktop(0)

        def find_app():
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name.startswith("vclqt-demo"):
                    return app
            return None

        app = poll("the demo on the accessibility bus", find_app)
        frame = poll("the demo's window", lambda: app.childCount > 0 and app.getChildAtIndex(0))
        if frame.getRoleName() not in ("frame", "window"):
            fail("the window's role is %s" % frame.getRoleName())
        if frame.name != "Demo: alle Steuerelemente":
            fail("the window's name is %r" % frame.name)

        objects = []

        def walk(node):
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                objects.append(child)
                walk(child)

        walk(frame)
        fillers = [o.name for o in objects if o.getRoleName() == "filler"]
        if fillers:
            fail("%d fillers: %r" % (len(fillers), fillers))
        by_name = {}
        for o in objects:
            by_name.setdefault(o.name, []).append(o)
        expected = {"OK": "push button", "Abbruch": "push button", "Steuerelemente": "page tab",
                    "Karten": "page tab", " LED an": "check box", "Rot": "radio button", "Zentam": "label",
                    "2": "push button"}
        for name, role in expected.items():
            found = by_name.get(name, [])
            if len(found) != 1:
                fail("%d objects named %r" % (len(found), name))
            if found[0].getRoleName() != role:
                fail("%r is a %s, not a %s" % (name, found[0].getRoleName(), role))
        sliders = [o for o in objects if o.getRoleName() == "slider"]
        bars = [o for o in objects if o.getRoleName() == "progress bar"]
        if len(sliders) != 1 or len(bars) != 1:
            fail("%d sliders and %d progress bars" % (len(sliders), len(bars)))

        # Toggling the box through its action is a click.
        box = by_name[" LED an"][0]
        was = box.getState().contains(pyatspi.STATE_CHECKED)
        action = box.queryAction()
        names = [action.getName(i).lower() for i in range(action.nActions)]
        if "toggle" not in names:
            fail("the check box offers %r" % names)
        action.doAction(names.index("toggle"))
        poll("the box's state to change", lambda: box.getState().contains(pyatspi.STATE_CHECKED) != was)

        # Setting the slider's value is a person moving it: the demo's bar follows.
        value = sliders[0].queryValue()
        value.currentValue = 7.0
        poll("the progress bar to follow the slider", lambda: bars[0].queryValue().currentValue == 7.0)
        print("%d accessible objects, no filler; actions and values work" % len(objects))
        return 0
    finally:
        for process in (demo, launcher):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
