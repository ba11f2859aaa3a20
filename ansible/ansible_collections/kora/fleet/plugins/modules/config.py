#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: The Kora Editor developers

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: config
short_description: Keep a KORA or KORAX communication module in the configuration of a project
description:
  - Reads the module in a slot of the PLC behind a serial line and compares it with a project
    file. A module whose frame data differs is mostly told from the first answer of that data;
    then I(differences) name the header fields that told it, unless diff mode asks for every
    line, which reads the whole. When the module already holds the project, nothing is written
    and the task is not changed. Otherwise the project is written to the module and, by default,
    read back and compared.
  - With I(backup), what the module holds is read and saved on the controller before anything
    is written; a backup given back as I(src) rolls the module back.
  - With I(state=rendered) or I(state=parsed), no line is used at all; I(port) and I(slot) are
    required with I(state=present) alone.
  - Runs C(kora) of Kora Editor on the host that has the line (the inventory host itself,
    or the host named by C(delegate_to)); the project file is taken from the controller and
    copied there.
  - Only one user of a line at a time; tasks for modules behind one line wait for each other
    (see I(lock_timeout)).
version_added: "1.10.0"
author:
  - The Kora Editor developers
options:
  state:
    description:
      - C(present) keeps the module in the project's configuration.
      - C(rendered) computes, without a line, what would be written, the PARA and FRAME blocks
        as C(kora image) builds them (I(rendered)), and the project as JSON (I(configuration)).
      - C(parsed) reads the project file into I(configuration), without a line.
      - With C(rendered) and C(parsed), I(port) and I(slot) are not needed and no port is opened;
        run them with C(connection=local).
    type: str
    choices: [present, rendered, parsed]
    default: present
  what:
    description: What to keep, the basic parameters, the frames or both.
    type: str
    choices: [basic, frames, all]
    default: all
  project:
    description:
      - The project, a C(.kor) or C(.json) file as C(kora) reads it, on the controller.
        A relative path is looked up as the M(ansible.builtin.copy) module looks up its C(src).
      - A backup that I(backup) saved, given here, rolls the module back to it.
    type: path
    required: true
    aliases: [src]
  area:
    description:
      - The module's frame area to keep. A module whose frames were written for the other
        area counts as different.
    type: str
    choices: [primary, alternate]
    default: primary
  verify:
    description: Read back and compare what was written.
    type: bool
    default: true
  backup:
    description:
      - Before the project is written, read what the module holds (the same I(what) and I(area))
        and save it on the controller as a C(.kor) file, in the C(backup) folder beside the
        playbook by default, named after the host and the time; I(backup_path) gives it.
      - A module that holds nothing that loads (never written, a damaged block) has nothing to
        save; that is said in I(msg) and the project is written.
      - When what the module holds cannot be read or saved, nothing is written and the task fails.
      - Nothing is read or saved when nothing is written, in check mode too.
    type: bool
    default: false
  backup_options:
    description: Where the backup goes; only with I(backup=true).
    type: dict
    suboptions:
      dir_path:
        description:
          - The folder of the backup, created when missing. A relative path is taken from the
            playbook's folder. Default the C(backup) folder beside the playbook.
        type: path
      filename:
        description:
          - The name of the backup file. Default C(HOST_config.YYYY-MM-DD@HH:MM:SS.kor).
            A name ending in C(.json) saves project JSON.
        type: str
  # The line's options as kora.fleet.line gives them, but for I(state=present) alone.
  port:
    required: false
  slot:
    required: false
extends_documentation_fragment:
  - kora.fleet.line
notes:
  - Supports check mode, in which the module is read and nothing is written; its C(changed)
    and diff are those of the real run.
  - Supports diff mode, which shows the lines in which the module differs from the project.
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
'''

EXAMPLES = r'''
- name: Keep every module in its intended configuration, saving what each held first
  kora.fleet.config:
    port: "{{ kora_port }}"
    slot: "{{ kora_slot }}"
    project: "projects/{{ inventory_hostname }}.kor"
    backup: true
  delegate_to: "{{ kora_line_host | default('localhost') }}"

- name: Only the frames of the alternate area, through a device server
  kora.fleet.config:
    port: rfc2217://192.0.2.21:4001
    slot: 3
    what: frames
    area: alternate
    project: press-aux.kor
    lock_timeout: 900

- name: Put a module back as its latest backup holds it
  kora.fleet.config:
    port: "{{ kora_port }}"
    slot: "{{ kora_slot }}"
    src: "{{ lookup('ansible.builtin.fileglob', 'backup/' + inventory_hostname + '_config.*',
                    wantlist=True) | sort | last }}"

- name: The blocks a project would write, without a line
  kora.fleet.config:
    state: rendered
    project: press.kor
  register: press
  connection: local
'''

RETURN = r'''
changed:
  description: True when the module did not hold the project (under check mode, when it would be written).
  returned: always
  type: bool
written:
  description: True when the project was written to the module.
  returned: success
  type: bool
verified:
  description: True when what was written was read back and found the same.
  returned: success
  type: bool
differences:
  description:
    - How the module differed from the project before anything was written, one object each.
    - C(what) the field that differs, C(group), C(frame) or C(segment) for a part that one
      side alone holds, or C(slot) for a frame that moved; C(where) the part (C(parameters), a group, frame or segment);
      C(before) the module's value and C(after) the project's, null on the side that lacks
      the part; C(text) the line as C(kora diff) words it.
  returned: success
  type: list
  elements: dict
  sample:
    - {what: ttl, where: parameters, before: "32", after: "64", text: "parameters.ttl: 64 -> 32"}
    - {what: group, where: 'group "CONVEYOR"', before: null, after: 'group "CONVEYOR"',
       text: 'group "CONVEYOR": only in the project'}
backup_path:
  description: The backup saved on the controller before the write.
  returned: when a backup was saved
  type: str
rendered:
  description:
    - With I(state=rendered), the blocks the project would write, as C(kora image --json) gives
      them, C(para) and C(frame) each with C(hex), C(size), C(checksum) and C(length), and
      C(area).
  returned: state is rendered
  type: dict
configuration:
  description: With I(state=rendered) or I(state=parsed), the project as project JSON.
  returned: state is rendered or parsed
  type: dict
link_type:
  description: The link type of the module as read (or of the project, rendered or parsed),
    C(KORA) or C(KORAX), when it was told.
  returned: success
  type: str
elapsed:
  description: Seconds the task took, waiting for the line included.
  returned: always
  type: float
step:
  description: On failure, the step of C(kora) that failed (open, connect, read, write, ...).
  returned: failed
  type: str
'''

import base64
import os
import time

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kora.fleet.plugins.module_utils.kora import (
    check_slot,
    diff_sides,
    differences_of,
    fail_on_error,
    holds_nothing_loadable,
    line_argument_spec,
    line_options,
    project_outline,
    run_kora,
)


def offline(module, elapsed):
    """rendered and parsed: kora on the project file alone, no line."""
    params = module.params
    if params['state'] == 'parsed':
        rc, answer = run_kora(module, ['info', params['project']])
    else:
        rc, answer = run_kora(module, ['image', params['project'], '--area', params['area']])
    fail_on_error(module, answer, elapsed=elapsed())
    if rc != 0 or not isinstance(answer.get('project'), dict):
        module.fail_json(msg='kora %s ended with exit status %d and no project'
                         % ('info' if params['state'] == 'parsed' else 'image', rc),
                         elapsed=elapsed())
    result = dict(changed=False, configuration=answer['project'],
                  link_type=answer.get('linkType'))
    if params['state'] == 'rendered':
        result['rendered'] = dict(para=answer.get('para'), frame=answer.get('frame'),
                                  area=answer.get('area'))
    module.exit_json(elapsed=elapsed(), **result)


def read_backup(module, line, elapsed):
    """Reads what the module holds into a file of the module's temporary
    folder; its bytes go back to the controller, which saves them."""
    # kora tells .kor from .json by the name's ending.
    filename = (module.params.get('backup_options') or {}).get('filename') or ''
    path = os.path.join(module.tmpdir,
                        'backup.json' if filename.lower().endswith('.json') else 'backup.kor')
    rc, answer = run_kora(module, ['read'] + line + ['--output', path])
    if holds_nothing_loadable(answer):
        return None, 'the module held nothing that loads, so no backup was saved (%s)' % (
            answer['error'])
    if answer.get('error'):
        module.fail_json(msg='no backup, so nothing was written: %s' % answer['error'],
                         step=answer.get('step'), elapsed=elapsed())
    if rc != 0 or not os.path.isfile(path):
        module.fail_json(msg='no backup, so nothing was written: kora read ended with exit '
                         'status %d' % rc, elapsed=elapsed())
    with open(path, 'rb') as held:
        return base64.b64encode(held.read()).decode('ascii'), None


def main():
    spec = line_argument_spec()
    spec['port']['required'] = False
    spec['slot']['required'] = False
    module = AnsibleModule(
        argument_spec=dict(
            state=dict(type='str', default='present', choices=['present', 'rendered', 'parsed']),
            what=dict(type='str', default='all', choices=['basic', 'frames', 'all']),
            project=dict(type='path', required=True, aliases=['src']),
            area=dict(type='str', default='primary', choices=['primary', 'alternate']),
            verify=dict(type='bool', default=True),
            backup=dict(type='bool', default=False),
            backup_options=dict(type='dict', options=dict(
                dir_path=dict(type='path'),
                filename=dict(type='str'),
            )),
            **spec
        ),
        required_if=[('state', 'present', ('port', 'slot'))],
        supports_check_mode=True,
    )
    started = time.monotonic()

    def elapsed():
        return round(time.monotonic() - started, 1)

    params = module.params
    if not os.path.isfile(params['project']):
        module.fail_json(msg='project %s: no such file' % params['project'], elapsed=elapsed())
    if params['state'] != 'present':
        offline(module, elapsed)
    check_slot(module)
    line = line_options(params) + ['--area', params['area']]

    # kora verify: 0 the same, 1 different, 2 trouble (with the error object).
    # A module that differs is often told from the first answer of its frame
    # data (--quick); a diff asks for every line, so it reads the whole.
    quick = [] if module._diff else ['--quick']
    rc, compared = run_kora(module, ['verify'] + quick + line + [params['project']])
    empty = holds_nothing_loadable(compared)
    if empty:
        # A module never written, or whose block the loader refuses, is not
        # trouble on the line: it differs, and writing the project mends it.
        compared = dict(same=False, changes=[dict(what='configuration', where='',
                                                  text=compared['error'])])
        rc = 1
    fail_on_error(module, compared, elapsed=elapsed())
    if rc not in (0, 1) or not isinstance(compared.get('same'), bool):
        module.fail_json(msg='kora verify ended with exit status %d and no verdict' % rc,
                         elapsed=elapsed())
    differences = differences_of(compared)
    result = dict(changed=False, written=False, verified=False, differences=differences,
                  link_type=compared.get('moduleLinkType'))
    if compared['same']:
        module.exit_json(elapsed=elapsed(), **result)

    result['changed'] = True
    if module._diff:
        before, after = diff_sides(differences)
        if empty:
            # What the project would put into the empty module.
            rc, described = run_kora(module, ['info', params['project']])
            if isinstance(described.get('project'), dict):
                after = project_outline(described['project'])
        result['diff'] = dict(before='\n'.join(before) + '\n' if before else '',
                              after='\n'.join(after) + '\n' if after else '',
                              before_header='%s slot %d' % (params['port'], params['slot']),
                              after_header=params['project'])
    if module.check_mode:
        module.exit_json(elapsed=elapsed(), **result)

    if params['backup']:
        # The write waits for the controller to have saved the backup: the
        # action plugin runs the module again without backup to write.
        held, note = read_backup(module, line, elapsed)
        result.update(__backup__=held, backup_note=note, backup_pending=True)
        module.exit_json(elapsed=elapsed(), **result)

    arguments = ['write'] + line
    if params['verify']:
        arguments.append('--verify')
    rc, written = run_kora(module, arguments + [params['project']])
    fail_on_error(module, written, elapsed=elapsed(), differences=differences)
    if not written.get('written'):
        module.fail_json(msg='kora write ended with exit status %d and wrote nothing' % rc,
                         elapsed=elapsed(), differences=differences)
    result['written'] = True
    if params['verify']:
        if written.get('same') is not True:
            after = differences_of(written)
            module.fail_json(msg='written, but the module differs: %s'
                             % ('; '.join(d['text'] for d in after) or 'no verdict'),
                             elapsed=elapsed(), written=True, verified=False,
                             differences=differences, differences_after=after)
        result['verified'] = True
    module.exit_json(elapsed=elapsed(), **result)


if __name__ == '__main__':
    main()
