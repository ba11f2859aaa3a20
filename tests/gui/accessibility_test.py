#!/usr/bin/python3
"""The editor as a screen reader meets it: starts kora-editor on its own X
server with accessibility on, reads its tree over AT-SPI, opens the TYPE
dialog, the main window, Basic Parameters, Edit Group and the frame editor
through accessibility actions, and fails on any shown, focusable control
without a name (a combo box may take its name from its label instead).
With --korean it runs under ko_KR.UTF-8 and reads every menu title in Korean.

Run under dbus-run-session (tests/gui/accessibility_test.sh does); exits 77
with a SKIPPED line when a tool is missing."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
DEADLINE_S = 60.0
# The first start of the accessibility bus and of the editor on a loaded machine.
START_DEADLINE_S = 150.0


def skip(why):
    # Under CI=true the tools that scripts/install-deps installs must be there.
    if os.environ.get("CI") == "true":
        print(f"FAILED: {why} (scripts/install-deps installs it, and CI=true)")
        sys.exit(1)
    print(f"SKIPPED: {why}")
    sys.exit(SKIP)


try:
    import gi

    gi.require_version("Atspi", "2.0")
except (ImportError, ValueError):
    skip("python3-pyatspi is not installed")
pyatspi = Atspi = GLib = None  # imported once the X server runs: see main()

# How long a press waits for its answer before the test reads on; the dialog
# it opened is then looked for in the tree.
PRESS_REPLY_MS = 300
DEFAULT_REPLY_MS = 25000
CLICK_ATTEMPTS = 4
CLICK_WAIT_S = 8.0

if not shutil.which("Xvfb"):
    skip("Xvfb is not installed")


def start_x_server():
    """Xvfb on a display it picks itself, so that parallel runs never meet.

    -noreset: by default the server resets when its last client leaves, and the
    accessibility bus's launcher is such a client (it sets a property on the
    root window and goes); a reset then would break the editor's connection."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        byte = os.read(read_end, 1)  # blocks until the server is ready
        if not byte:
            server.kill()
            sys.exit("Xvfb ended before giving its display")
        number += byte
    os.close(read_end)
    return server, ":" + number.decode().strip()


def wait_for(what, find, seconds=DEADLINE_S):
    """Reads the tree again until find() gives something, within the deadline."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            found = find()
        except Exception:  # a window that went away while it was read
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise RuntimeError(f"{what} did not appear within {seconds:.0f} s")
        time.sleep(0.05)


def children(node):
    return [c for c in node if c is not None]


def walk(node, path=()):
    yield node, path
    for child in children(node):
        yield from walk(child, path + (f"{child.getRoleName()} '{child.name}'",))


def find(node, role, name=None):
    for item, _ in walk(node):
        if item.getRoleName() == role and (name is None or item.name == name):
            return item
    return None


def labelled(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets():
            return relation.getTarget(0).name
    return ""


def unnamed(window):
    """Shown, focusable controls that a reader would announce by their role only."""
    found = []
    for item, path in walk(window):
        states = item.getState()
        if not (states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_FOCUSABLE)):
            continue
        role = item.getRoleName()
        if role in ("list item", "menu item"):
            continue  # named by their text
        if role == "combo box":
            # A combo box reads its value as its name, unless it was given one;
            # its label comes through the labelled-by relation.
            entries = [entry.name for entry, _ in walk(item) if entry.getRoleName() == "list item"]
            if labelled(item) or (item.name.strip() and item.name not in entries):
                continue
            found.append(" > ".join(path) + " (combo box without a label or a name)")
        elif not item.name.strip():
            found.append(" > ".join(path) + f" ({role})")
    return found


def press(node, action="Press"):
    """Does the action without waiting for its end: an action that opens a modal
    dialog answers only once the dialog has closed."""
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action:
            Atspi.set_timeout(PRESS_REPLY_MS, -1)
            try:
                actions.doAction(i)
            except GLib.GError:
                pass  # no answer yet: the dialog it opened is running
            finally:
                Atspi.set_timeout(DEFAULT_REPLY_MS, -1)
            return
    raise RuntimeError(f"'{node.name}' has no action {action}")


def shown_dialog(app, name):
    return next((w for w in children(app) if w.getRoleName() == "dialog" and w.name == name
                 and w.getState().contains(pyatspi.STATE_SHOWING)), None)


def dialog(app, name, seconds=DEADLINE_S):
    return wait_for(f"the dialog '{name}'", lambda: shown_dialog(app, name), seconds)


def main():
    korean = "--korean" in sys.argv
    editor = next(a for a in sys.argv[1:] if not a.startswith("--"))
    server, display = start_x_server()
    # The accessibility bus and its registry start on demand from this session
    # bus; they must know the display, for the mouse and key events they make.
    os.environ["DISPLAY"] = display
    subprocess.run(["dbus-update-activation-environment", f"DISPLAY={display}"], check=True)
    global pyatspi, Atspi, GLib
    import pyatspi
    from gi.repository import Atspi, GLib
    home = tempfile.mkdtemp(prefix="kora-a11y-")
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=home,
               XDG_CONFIG_HOME=home, XDG_RUNTIME_DIR=home, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               LANG="ko_KR.UTF-8" if korean else "C", LANGUAGE="")
    env.pop("LC_ALL", None)
    env.pop("LC_MESSAGES", None)
    app_process = subprocess.Popen([editor], env=env, stderr=subprocess.DEVNULL)
    problems = []
    try:
        def started():
            if app_process.poll() is not None:
                raise SystemExit(f"FAILED: kora-editor ended with status {app_process.returncode}")
            return next((a for a in children(pyatspi.Registry.getDesktop(0))
                         if a.name == "kora-editor"
                         and any(c.getRoleName() == "dialog" for c in children(a))), None)

        app = wait_for("kora-editor on the accessibility bus", started, START_DEADLINE_S)
        t = (lambda english, hangul: hangul) if korean else (lambda english, hangul: english)

        # The TYPE dialog of start-up.
        link_type = dialog(app, "Kora Editor")
        problems += unnamed(link_type)
        press(wait_for("OK", lambda: find(link_type, "push button", t("OK", "확인"))))

        window = wait_for("the main window", lambda: find(app, "frame"))
        problems += unnamed(window)
        menus = [m.name for m in children(find(window, "menu bar"))]
        if korean:
            english = [m for m in menus if not re.search("[\uac00-\ud7a3]", m)]
            if english or not menus:
                problems.append(f"menu titles not in Korean: {english or menus}")

        # Edit / Basic Parameters...
        press(wait_for("the menu item Basic Parameters", lambda: find(
            window, "menu item", t("Basic Parameters...", "기본 파라미터(B)..."))))
        parameters = dialog(app, t("Basic Parameters", "기본 파라미터"))
        problems += unnamed(parameters)
        press(wait_for("a button", lambda: find(parameters, "push button", t("Cancel", "취소"))))
        wait_for("Basic Parameters to close",
                 lambda: shown_dialog(app, t("Basic Parameters", "기본 파라미터")) is None)

        # Add a group, named through the field's editable text.
        press(wait_for("a button", lambda: find(window, "push button", t("Add", "추가"))))
        group = dialog(app, t("Edit Group", "그룹 편집"))
        problems += unnamed(group)
        field = wait_for("the group's name field",
                         lambda: next((n for n, _ in walk(group) if n.getRoleName() == "text"), None))
        field.queryEditableText().setTextContents("LINE1")
        press(wait_for("a button", lambda: find(group, "push button", t("OK", "확인"))))

        # A double click on the Receive list's add row opens the frame editor;
        # the Receive list is the window's first.
        def add_row():
            lists = [n for n, path in walk(window) if n.getRoleName() == "list"
                     and not any(step.startswith("combo box") for step in path)]
            return find(lists[0], "list item") if lists else None

        wait_for("the Edit Group dialog to close",
                 lambda: shown_dialog(app, t("Edit Group", "그룹 편집")) is None)
        # A click that reached the closing dialog instead is made again.
        for attempt in range(CLICK_ATTEMPTS):
            row = wait_for("the Receive list with its add row", add_row)
            box = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2,
                                                "b1d")
            try:
                editor_dialog = dialog(app, "Kora Editor", CLICK_WAIT_S)
                break
            except RuntimeError:
                if attempt + 1 == CLICK_ATTEMPTS:
                    raise
        problems += unnamed(editor_dialog)
        press(wait_for("a button", lambda: find(editor_dialog, "push button", t("Cancel", "취소"))))
    except RuntimeError as stopped:
        problems.append(f"stopped: {stopped}")
    finally:
        app_process.terminate()
        try:
            app_process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            app_process.kill()
            app_process.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(home, ignore_errors=True)

    if problems:
        print("FAILED: controls a screen reader cannot name, or a step that failed:")
        for problem in problems:
            print("  " + problem)
        sys.exit(1)
    print("every shown, focusable control has a name" + (" and the menus read Korean" if korean else ""))


if __name__ == "__main__":
    main()
