# -*- coding: utf-8 -*-
# Copyright: The Kora Editor developers
# What the kora.fleet modules share: running kora and reading its JSON answer.
# Nothing kora prints for people is parsed here; only its --json objects.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json

# The form of kora's --json objects that these modules know.
KORA_JSON_VERSION = 1


def line_argument_spec():
    """The options every module takes to name its line and module, as the
    documentation fragment kora.fleet.line describes them."""
    return dict(
        port=dict(type='str', required=True),
        slot=dict(type='int', required=True),
        cpu=dict(type='str', default='single', choices=['single', 'A', 'B']),
        kora=dict(type='str', default='kora'),
        lock_timeout=dict(type='int'),
    )


def line_options(params):
    """The options of kora that say which line and module a task is for."""
    options = ['--port', params['port'], '--slot', str(params['slot']), '--cpu', params['cpu']]
    if params.get('what'):
        options += ['--what', params['what']]
    if params.get('lock_timeout') is not None:
        options += ['--lock-timeout', str(params['lock_timeout'])]
    return options


def check_slot(module):
    slot = module.params['slot']
    if slot < 0 or slot > 7:
        module.fail_json(msg='slot takes 0 to 7, not %d' % slot)


def kora_binary(module):
    """The kora to run: a path as given, a bare name found on PATH."""
    kora = module.params['kora']
    if '/' in kora:
        return kora
    return module.get_bin_path(kora, required=True)


def run_kora(module, arguments):
    """Runs kora with --json; returns its exit status and its JSON object.

    An answer that is not one JSON object of the known version fails the
    task, with what kora printed, so that an old or broken kora is told apart
    from a module that differs."""
    command = [kora_binary(module)] + arguments + ['--json']
    rc, out, err = module.run_command(command)
    try:
        answer = json.loads(out)
    except ValueError:
        answer = None
    if not isinstance(answer, dict):
        module.fail_json(msg='kora gave no JSON answer (exit status %d): %s'
                         % (rc, (err or out).strip() or 'nothing'),
                         rc=rc, stdout=out, stderr=err, cmd=command)
    if answer.get('version') != KORA_JSON_VERSION:
        module.fail_json(msg='kora answered in a form this collection does not know '
                         '(version %s, expected %d)' % (answer.get('version'), KORA_JSON_VERSION),
                         rc=rc, stdout=out, stderr=err, cmd=command)
    return rc, answer


def holds_nothing_loadable(answer):
    """Whether a read ended because the module's contents do not load: the
    module answered, but holds no configuration that loads (never written, a
    damaged block, the other link type)."""
    return answer.get('step') == 'load'


def fail_on_error(module, answer, **extra):
    """A failed step of kora fails the task with kora's own message."""
    if answer.get('error'):
        module.fail_json(msg=answer['error'], step=answer.get('step'), **extra)


def _text(value):
    return None if value is None else '%s' % value


def differences_of(answer):
    """The differences of a kora verify or write answer as objects: what
    differs (a field, or the kind of a part that one side alone holds), where
    (the part), before (the module's value) and after (the project's), and
    kora's line as text. kora's objects are read by their keys, so that keys
    added later pass through unharmed; an answer that has only lines keeps
    them as text."""
    changes = answer.get('changes')
    if isinstance(changes, list) and all(isinstance(c, dict) for c in changes):
        found = []
        for change in changes:
            # kora compares the project (a) with the module (b).
            entry = dict((key, value) for key, value in change.items()
                         if key not in ('a', 'b'))
            entry.update(what=_text(change.get('what')) or '',
                         where=_text(change.get('where')) or '',
                         before=_text(change.get('b')), after=_text(change.get('a')),
                         text=_text(change.get('text')) or '')
            found.append(entry)
        return found
    return [dict(what='', where='', before=None, after=None, text='%s' % line)
            for line in answer.get('differences') or []]


def _label(difference):
    """The name of a difference's field, as kora's line gives it before the
    two values ("parameters.ttl", "group \"G\": name")."""
    before, after, text = difference['before'], difference['after'], difference['text']
    tail = ': %s -> %s' % (after, before)
    if text.endswith(tail):
        return text[:-len(tail)]
    where, what = difference['where'], difference['what']
    return '%s: %s' % (where, what) if where and what else (where or what)


def diff_sides(differences):
    """The module's side and the project's side of the differences, one line
    each, for a diff a person reads. A part that one side alone holds shows
    on that side by its name; a difference told only as a line stands on the
    module's side as it is."""
    before = []
    after = []
    for difference in differences:
        if difference['before'] is None and difference['after'] is None:
            before.append(difference['text'])
            continue
        one_side = difference['before'] is None or difference['after'] is None
        for value, side in ((difference['before'], before), (difference['after'], after)):
            if value is None:
                continue
            side.append(value if one_side else '%s: %s' % (_label(difference), value))
    return before, after


def project_outline(project):
    """The lines that stand for a whole project in a diff against a module
    that holds nothing: its link type, parameters, groups and frames."""
    lines = ['linkType: %s' % project.get('linkType')]
    for key, value in sorted((project.get('parameters') or {}).items()):
        lines.append('parameters.%s: %s' % (key, value))
    for group in project.get('groups') or []:
        name = 'group "%s"' % group.get('name')
        lines.append(name)
        for frame in group.get('frames') or []:
            lines.append('%s, frame %02d "%s"' % (name, frame.get('slot', 0), frame.get('name')))
    return lines
