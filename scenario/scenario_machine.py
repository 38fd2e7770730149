"""What the Python scenarios share: an emulated machine of their own with two
cards, the project's programs on it, bounded polls, the X display through
xdotool, and a private accessibility bus.

Each script starts an X server of its own (Xvfb, a display number the server
picks itself, so parallel tests never share one); the one that talks AT-SPI
runs inside a private session bus (dbus-run-session).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
ATSPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class Failed(Exception):
    pass


def fail(message):
    raise Failed(message)


def poll(what, check, seconds=10.0):
    """A bounded poll: `check` every 50 ms until it holds or time is up."""
    end = time.monotonic() + seconds
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() >= end:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def card_lines(show, card):
    """One card's lines of `zentam-card show`."""
    start = show.find("Card %d:" % card)
    if start < 0:
        return ""
    end = show.find("\nCard ", start + 1)
    return show[start:] if end < 0 else show[start:end]


def config_value(config, name):
    """The value of "NAME = VALUE" in `zentam-card config CARD`."""
    for line in config.splitlines():
        if line.strip().startswith(name + " = "):
            return line.strip()[len(name) + 3:]
    return ""


class XServer:
    """Xvfb on a free display it reports itself (-displayfd); DISPLAY set for
    this process and whatever it starts."""

    def __init__(self, width=1280, height=1024):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp",
             "-noreset"], pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as reader:
            while not number.endswith(b"\n"):
                piece = reader.read(1)  # the server writes the number once it listens
                if not piece:
                    break
                number += piece
        if not number.strip():
            self.close()
            fail("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        os.environ["DISPLAY"] = self.display

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Machine:
    """A fresh Windows directory, runtime folder and home in /tmp, with the
    installation laid down by setup and a second card; the programs started on
    it are ended with it."""

    def __init__(self, bin_dir, name, session_bus=False):
        self.bin = bin_dir
        self.root = tempfile.mkdtemp(prefix="nuvrel-%s-" % name)
        for folder in ("home", "xdg"):
            os.makedirs(os.path.join(self.root, folder), mode=0o700)
        self.env = dict(os.environ, WINDIR=self.root + "/windows", NUVREL_RUNTIME_DIR=self.root + "/run",
                        HOME=self.root + "/home", XDG_CONFIG_HOME=self.root + "/config",
                        XDG_DATA_HOME=self.root + "/data", XDG_RUNTIME_DIR=self.root + "/xdg",
                        QT_QPA_PLATFORM="xcb", NUVREL_MSGBOX="auto")
        for variable in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "NUVREL_DEBUG", "NUVREL_DEBUG_FILE"):
            self.env.pop(variable, None)
        if not session_bus:
            # No bus at all: Qt would otherwise autolaunch one that outlives the test.
            self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + self.root + "/no-bus"
        self.processes = []

    def program(self, name):
        return os.path.join(self.bin, name)

    def run(self, name, *args):
        result = subprocess.run([self.program(name)] + list(args), env=self.env, capture_output=True, text=True,
                                timeout=30)
        if result.returncode != 0:
            fail("%s %s: status %d\n%s%s" % (name, " ".join(args), result.returncode, result.stdout, result.stderr))
        return result.stdout

    def card(self, *args):
        return self.run("zentam-card", *args)

    def start(self, argv):
        out = open(os.path.join(self.root, os.path.basename(argv[0]) + ".out"), "w")
        process = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def with_two_cards(self):
        self.run("zentam-setup")
        self.card("add-card")
        return self

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.root, ignore_errors=True)

    def output_of(self, name):
        try:
            with open(os.path.join(self.root, name + ".out")) as f:
                return f.read()
        except OSError:
            return ""


class Display:
    """The X display as a person's keyboard reaches it (xdotool)."""

    def __init__(self, env):
        self.env = env

    def xdotool(self, *args):
        result = subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True, text=True, timeout=10)
        return result.stdout

    def windows(self, name):
        """The visible windows whose name is `name`, as (id, x, y, width, height)."""
        found = []
        for wid in self.xdotool("search", "--onlyvisible", "--name", "^%s$" % name).split():
            geometry = self.xdotool("getwindowgeometry", "--shell", wid)
            values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
            try:
                found.append((int(wid), int(values["X"]), int(values["Y"]), int(values["WIDTH"]),
                              int(values["HEIGHT"])))
            except (KeyError, ValueError):
                pass
        return found

    def wait_for_window(self, name, seconds=15.0):
        return poll("the window \"%s\"" % name, lambda: (self.windows(name) or [None])[0], seconds)

    def focused(self):
        return self.xdotool("getwindowfocus").strip()

    def focus(self, wid):
        """The keyboard focus to a window, as a window manager gives it on Alt+Tab."""
        self.xdotool("windowfocus", "--sync", str(wid))

    def keys(self, *keys):
        self.xdotool("key", "--delay", "30", *keys)


def check_atspi():
    """None when the AT-SPI tools are there, else why the test is skipped."""
    if not os.path.exists(ATSPI_LAUNCHER):
        return "%s is missing (Debian package at-spi2-core)" % ATSPI_LAUNCHER
    import importlib.util
    if importlib.util.find_spec("pyatspi") is None:
        return "the AT-SPI client is missing (Debian package python3-pyatspi)"
    return None


def start_accessibility_bus(machine):
    """The accessibility bus on the private session bus, for the machine's
    programs and this client; Qt's bridge switched on without a desktop."""
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        print("needs a private session bus (dbus-run-session -- ...)", file=sys.stderr)
        sys.exit(2)
    machine.env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", NO_AT_BRIDGE="0")
    os.environ["XDG_RUNTIME_DIR"] = machine.env["XDG_RUNTIME_DIR"]
    machine.start([ATSPI_LAUNCHER, "--launch-immediately"])
    from gi.repository import Gio, GLib
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def bus_up():
        reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                  Gio.DBusCallFlags.NONE, -1, None)
        return reply.unpack()[0]

    poll("the accessibility bus", bus_up)


def main_of(body):
    """Runs a scenario on an X server of its own: 0 passed, 1 a failed check
    (said on stderr)."""
    x = None
    try:
        x = XServer()
        body()
        return 0
    except Failed as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1
    finally:
        if x is not None:
            x.close()
