# SPDX-License-Identifier: GPL-3.0-or-later
"""Walks the program's accessibility tree as a screen reader sees it and fails on every
control without a name, or with the name of another control of its window: in the main
window and in the Options, About and History dialogs, each opened through its menu item. The time read-outs and the countdown must be
labels whose names are the times they show, and follow the playing track.

Usage (on a session bus of its own, on a display; check_names.sh provides both):
    walk_names.py PROGRAM [ARGS...]
"""
import os
import re
import signal
import subprocess
import sys
import time

import pyatspi

# Roles a user reaches and a screen reader must be able to name.
NAMED_ROLES = {
    'push button', 'toggle button', 'check box', 'radio button', 'slider', 'spin button',
    'combo box', 'text', 'menu item', 'check menu item', 'radio menu item', 'icon', 'image',
    'scroll pane', 'list', 'list box', 'table', 'tree table', 'page tab', 'label',
}
TIME = re.compile(r'^(\d+:)?\d\d:\d\d$|^--:--$')

failures = []


def role_of(node):
    try:
        return node.getRoleName()
    except Exception:
        return ''


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def walk(node, path=()):
    """Every node below `node` with the roles of the nodes above it."""
    for child in children(node):
        if child is None:
            continue
        yield child, path
        yield from walk(child, path + (role_of(child),))


def needs_name(node, path):
    role = role_of(node)
    parent = path[-1] if path else ''
    if role == 'menu':
        return parent == 'menu bar'  # a combo box's own drop-down list is the box's
    return role in NAMED_ROLES


def check_names(window, where):
    """Every control named, and no two controls of the window by the same name: a reader
    could not tell them apart. Labels, menu items (a menu item and a button that do the
    same share a name) and a part that carries its control's name are left out of the
    second check."""
    seen = {}
    for node, path in walk(window):
        if not needs_name(node, path):
            continue
        name = (node.name or '').strip()
        role = role_of(node)
        if not name:
            description = node.description or 'no description'
            failures.append('%s: unnamed %s (%s) under %s' %
                            (where, role, description, ' > '.join(path[-3:])))
            continue
        if role == 'label' or 'menu' in role or (path and path[-1] in ('combo box', 'scroll pane')):
            continue
        if name in seen:
            failures.append('%s: a %s and a %s are both named %r' % (where, seen[name], role, name))
        seen[name] = role


def time_labels(window):
    return [node.name for node, _ in walk(window)
            if role_of(node) == 'label' and TIME.match(node.name or '')]


def wait_for(what, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = what()
        if found:
            return found
        time.sleep(0.2)
    return None


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def window_titled(app, title):
    for window in children(app):
        if window.name == title or window.name.startswith(title):
            return window
    return None


def find(window, role, name):
    for node, _ in walk(window):
        if role_of(node) == role and node.name == name:
            return node
    return None


def press(node):
    node.queryAction().doAction(0)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def open_from_menu(app, frame, menu_name, item_name, title):
    """Opens a dialog through a menu item as the keyboard does: the menu opens, the item is
    selected and Return pressed; tried again on a busy machine. The item's own action would
    run the modal dialog inside the call that asked for it, and the program would answer
    nothing more until the dialog closed."""
    menu = find(frame, 'menu', menu_name)
    items = children(menu) if menu else []
    names = [item.name for item in items]
    if item_name not in names:
        failures.append('no menu item %r in %r' % (item_name, menu_name))
        return None
    item = items[names.index(item_name)]
    for _ in range(3):
        press(menu)
        if wait_for(lambda: showing(item), seconds=10):
            menu.querySelection().selectChild(names.index(item_name))
            time.sleep(0.2)
            pyatspi.Registry.generateKeyboardEvent(0xff0d, None, pyatspi.KEY_SYM)  # Return
            dialog = wait_for(lambda: window_titled(app, title), seconds=15)
            if dialog:
                return dialog
        pyatspi.Registry.generateKeyboardEvent(0xff1b, None, pyatspi.KEY_SYM)  # Escape
        time.sleep(0.5)
    failures.append('%s: the dialog did not open' % title)
    return None


def main():
    program = subprocess.Popen(sys.argv[1:])
    try:
        # A loaded machine may take a while to start the program and the buses.
        app = wait_for(lambda: program.poll() is not None or application(program.pid),
                       seconds=60)
        if program.poll() is not None:
            # Most often a display that went away; the caller tries another one.
            print('walk_names: the program ended at once (status %d)' % program.returncode)
            return 3
        if not app:
            print('walk_names: the program never appeared on the accessibility bus')
            return 1
        frame = wait_for(lambda: window_titled(app, 'Zarbel'), seconds=30)
        if not frame:
            print('walk_names: no main window in the accessibility tree')
            return 1
        # The first track plays once the window has shown; its read-outs tick.
        wait_for(lambda: any(name not in ('00:00', '--:--') for name in time_labels(frame)))
        check_names(frame, 'main window')
        before = time_labels(frame)
        if len(before) < 7:
            failures.append('main window: %d time read-outs are labels with their times, '
                            'not 7 (three per deck and the countdown): %s' % (len(before), before))
        if not wait_for(lambda: time_labels(frame) != before, seconds=10):
            failures.append('main window: the read-outs\' names do not follow the playing '
                            'track: %s' % before)

        for menu, item, title, close in (('Options', 'Settings...', 'Options', 'Cancel'),
                                         ('Help', 'About...', 'About Zarbel', 'Close'),
                                         ('Help', 'History...', 'History', 'Close')):
            dialog = open_from_menu(app, frame, menu, item, title)
            if not dialog:
                continue
            check_names(dialog, title)
            button = find(dialog, 'push button', close)
            if not button:
                failures.append('%s: no button named %r to close it' % (title, close))
                break  # a modal dialog left open holds the rest back
            press(button)
            if not wait_for(lambda: not window_titled(app, title), seconds=10):
                failures.append('%s: did not close' % title)
                break
    finally:
        program.send_signal(signal.SIGTERM)
        try:
            program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()

    for failure in failures:
        print('walk_names:', failure)
    if failures:
        return 1
    print('walk_names: every control of the main window and the dialogs is named')
    return 0


if __name__ == '__main__':
    sys.exit(main())
