#!/usr/bin/env python3
"""The manager from the keyboard only, with two cards, on an X server of its
own (keyboard_scenario.py BIN_DIR SCREENSHOT_DIR).

No mouse event is sent: keys go through the X server's test extension
(xdotool key) to the window that has the focus; where a person would switch
windows with the window manager's keys, the focus is given to the window as a
window manager gives it. From the tray stand-in to the launcher, every I/O
window opened and closed from its box, the digital output's route and format
on card 2 (its strip scrolled into view first, a screenshot taken there), a
default rate applied in the settings, then the analog output's ADAT channel,
mute and fader on card 1; each change read back from the card (zentam-card
show and config).
Exits 1 on a failed check.
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenario_machine import Display, Machine, card_lines, config_value, fail, main_of, poll  # noqa: E402

TRAY = "Einstellungen für Zentam"
LAUNCHER = "Zentam"
SETTINGS = "Nuvrel Einstellungen Karte #1"
# The launcher's boxes for the I/O windows, in their tab order.
IO_WINDOWS = ["Analog Input", "Digital Input", "ADAT Inputs", "Analog Output", "Digital Output", "ADAT Outputs"]


def wait_for_card(machine, card, pattern, what):
    """Waits until card `card`'s lines of zentam-card show match `pattern`."""
    last = [""]

    def matches():
        last[0] = card_lines(machine.card("show"), card)
        return re.search(pattern, last[0])

    try:
        return poll(what, matches)
    except Exception:
        print(last[0], file=sys.stderr)
        raise


def wait_for_focus(display, window, what):
    poll(what, lambda: display.focused() == str(window[0]))


def screenshot(machine, xshot, path):
    result = subprocess.run([xshot, path], env=machine.env, capture_output=True, text=True, timeout=30)
    if result.returncode != 0 or not os.path.exists(path):
        fail("no screenshot %s: %s" % (path, result.stderr))


def tab(display, count):
    display.keys(*(["Tab"] * count))


def scenario(bin_dir, screenshot_dir):
    machine = Machine(bin_dir, "keys").with_two_cards()
    display = Display(machine.env)
    xshot = os.path.join(os.path.dirname(bin_dir.rstrip("/")), "tests", "xshot")
    try:
        machine.start([machine.program("Nuvrel95")])
        for card in (1, 2):
            wait_for_card(machine, card, r"analog out:  program, volume 0xFFFFFFFF, mute 0x00000000",
                          "card %d as it comes up" % card)
        wait_for_card(machine, 2, r"digital out: program, format S/PDIF", "card 2's digital output as it comes up")

        # The tray stand-in, given the focus (as the desktop's keys to the
        # notification area would), opens the launcher on Enter.
        tray = display.wait_for_window(TRAY)
        display.focus(tray[0])
        wait_for_focus(display, tray, "the tray stand-in to take the focus")
        display.keys("Return")
        launcher = display.wait_for_window(LAUNCHER)
        wait_for_focus(display, launcher, "the launcher to take the focus")

        # Launcher: every I/O window opened and closed again by Space on its
        # box, Tab to the next box; back from each window with the window
        # manager's keys.
        for title in IO_WINDOWS:
            display.keys("space")
            window = display.wait_for_window(title)
            wait_for_focus(display, window, "the window \"%s\" to take the focus" % title)
            display.focus(launcher[0])
            wait_for_focus(display, launcher, "the launcher to take the focus back from \"%s\"" % title)
            display.keys("space")
            poll("the window \"%s\" to close with its box" % title, lambda: not display.windows(title))
            if title != IO_WINDOWS[-1]:
                display.keys("Tab")
        # From "ADAT Outputs" back to "Digital Outputs": its window opens with
        # the focus on card 1's route.
        display.keys("shift+Tab", "space")
        digital_out = display.wait_for_window("Digital Output")
        wait_for_focus(display, digital_out, "the digital output window to take the focus")
        # Card 1's format and the two section boxes, then card 2's route: its
        # strip, out of view, scrolls in.
        tab(display, 4)
        display.keys("Down")
        wait_for_card(machine, 2, r"digital out: analog-out,", "card 2's digital output routed from the analog output")
        screenshot(machine, xshot, os.path.join(screenshot_dir, "scenario-keyboard-card2-in-view.png"))
        display.keys("Tab", "Down")
        wait_for_card(machine, 2, r"digital out: analog-out, format AES/EBU",
                      "card 2's digital output format AES/EBU")
        if "format S/PDIF" not in card_lines(machine.card("show"), 1):
            fail("card 1's format changed with card 2's")

        # Back to the launcher (the window manager's keys): two boxes on,
        # "Einstellungen" opens the settings on card 1's page "Clock" with the
        # focus on its tab. Past "Karte ist Master", the SyncBus clock and clock
        # 1's default and "Sync auf ADAT" to clock 2's default: a new rate,
        # applied with "Übernehmen" (Alt+B).
        display.focus(launcher[0])
        wait_for_focus(display, launcher, "the launcher to take the focus again")
        tab(display, 2)
        display.keys("space")
        settings = display.wait_for_window(SETTINGS)
        wait_for_focus(display, settings, "the settings to take the focus")
        if config_value(machine.card("config", "1"), "DefaultRate2") != "48000":
            fail("clock 2's default rate is not 48000 before the change")
        tab(display, 5)
        display.keys("End", *(["BackSpace"] * 5))
        display.keys("9", "6", "0", "0", "0", "alt+b")
        poll("clock 2's default rate 96000 applied",
             lambda: config_value(machine.card("config", "1"), "DefaultRate2") == "96000")
        display.keys("Escape")
        poll("the settings to close on Escape", lambda: not display.windows(SETTINGS))

        # The launcher again, "Analog Outputs" three boxes before "Einstellungen".
        display.focus(launcher[0])
        wait_for_focus(display, launcher, "the launcher to take the focus once more")
        display.keys("shift+Tab", "shift+Tab", "shift+Tab", "space")
        analog_out = display.wait_for_window("Analog Output")
        wait_for_focus(display, analog_out, "the analog output window to take the focus")
        # Card 1's route: Up from the first source wraps round to the ADAT input.
        display.keys("Up")
        wait_for_card(machine, 1, r"analog out:  adat \(channels 1 and 2\)", "card 1 playing ADAT channels 1 and 2")
        # The ADAT channel buttons are tab stops: left channel 3.
        tab(display, 3)
        display.keys("space")
        wait_for_card(machine, 1, r"analog out:  adat \(channels 3 and 2\)", "card 1's left channel on ADAT 3")
        # Past the other channel buttons (L4-L8, R1-R8) to the left mute button.
        tab(display, 14)
        display.keys("space")
        wait_for_card(machine, 1, r"mute 0x0000FFFF", "card 1's left output muted")
        # The right mute button, the link box, then the left fader: End puts it
        # at the bottom (silence), and the linked right fader with it.
        tab(display, 3)
        display.keys("End")
        wait_for_card(machine, 1, r"volume 0x00000000", "card 1's faders at the bottom")
        display.keys("Home")
        wait_for_card(machine, 1, r"volume 0xFFFFFFFF", "card 1's faders at the top")
        screenshot(machine, xshot, os.path.join(screenshot_dir, "scenario-keyboard-fader-focus.png"))
        show2 = card_lines(machine.card("show"), 2)
        if "volume 0xFFFFFFFF, mute 0x00000000" not in show2 or "program" not in show2.split("\n")[1]:
            fail("card 2's analog output changed with card 1's:\n" + show2)
        print("tray, launcher, every I/O window, card 2's route and format, a default rate, card 1's ADAT channel, mute and faders: by keys")
    finally:
        machine.close()


def main():
    if len(sys.argv) != 3:
        print("usage: keyboard_scenario.py BIN_DIR SCREENSHOT_DIR", file=sys.stderr)
        return 2
    os.makedirs(sys.argv[2], exist_ok=True)
    return main_of(lambda: scenario(sys.argv[1], sys.argv[2]))


if __name__ == "__main__":
    sys.exit(main())
