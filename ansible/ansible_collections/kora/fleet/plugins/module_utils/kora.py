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


def split_differences(differences):
    """The lines of a comparison ("WHERE: PROJECT -> MODULE") as the module's
    side and the project's, for a diff a person reads; a line of one side
    only ("WHERE: only in NAME") shows on the module's side as it is."""
    before = []
    after = []
    for line in differences:
        where, sep, change = line.partition(': ')
        project, arrow, module = change.rpartition(' -> ')
        if sep and arrow:
            before.append('%s: %s' % (where, module))
            after.append('%s: %s' % (where, project))
        else:
            # "WHERE: only in NAME" says itself which side holds it.
            before.append(line)
    return before, after
