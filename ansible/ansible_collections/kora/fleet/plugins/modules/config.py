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
    line, which reads the whole. When the module already holds the project, nothing is written and the task is not
    changed. Otherwise the project is written to the module and, by default, read back and
    compared.
  - Runs C(kora) of Kora Editor on the host that has the line (the inventory host itself,
    or the host named by C(delegate_to)); the project file is taken from the controller and
    copied there.
  - Only one user of a line at a time; tasks for modules behind one line wait for each other
    (see I(lock_timeout)).
version_added: "1.10.0"
author:
  - The Kora Editor developers
options:
  what:
    description: What to keep, the basic parameters, the frames or both.
    type: str
    choices: [basic, frames, all]
    default: all
  project:
    description:
      - The project, a C(.kor) or C(.json) file as C(kora) reads it, on the controller.
        A relative path is looked up as the M(ansible.builtin.copy) module looks up its C(src).
    type: path
    required: true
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
extends_documentation_fragment:
  - kora.fleet.line
notes:
  - Supports check mode, in which the module is read and nothing is written.
  - Supports diff mode, which shows the lines in which the module differs from the project.
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
'''

EXAMPLES = r'''
- name: Keep every module in its intended configuration
  kora.fleet.config:
    port: "{{ kora_port }}"
    slot: "{{ kora_slot }}"
    project: "projects/{{ inventory_hostname }}.kor"
  delegate_to: "{{ kora_line_host | default('localhost') }}"

- name: Only the frames of the alternate area, through a device server
  kora.fleet.config:
    port: rfc2217://192.0.2.21:4001
    slot: 3
    what: frames
    area: alternate
    project: press-aux.kor
    lock_timeout: 900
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
    - "How the module differed from the project before anything was written, one line each,
      worded as C(kora diff) words them: C(WHERE: A -> B), A the project's value and B the
      module's, or C(WHERE: only in NAME)."
  returned: success
  type: list
  elements: str
  sample: ["parameters.ttl: 64 -> 32", "group CONVEYOR: only in project"]
link_type:
  description: The link type of the module as read, C(KORA) or C(KORAX), when it was told.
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

import os
import time

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kora.fleet.plugins.module_utils.kora import (
    check_slot,
    fail_on_error,
    holds_nothing_loadable,
    line_argument_spec,
    line_options,
    run_kora,
    split_differences,
)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            what=dict(type='str', default='all', choices=['basic', 'frames', 'all']),
            project=dict(type='path', required=True),
            area=dict(type='str', default='primary', choices=['primary', 'alternate']),
            verify=dict(type='bool', default=True),
            **line_argument_spec()
        ),
        supports_check_mode=True,
    )
    started = time.monotonic()

    def elapsed():
        return round(time.monotonic() - started, 1)

    params = module.params
    check_slot(module)
    if not os.path.isfile(params['project']):
        module.fail_json(msg='project %s: no such file' % params['project'], elapsed=elapsed())
    line = line_options(params) + ['--area', params['area']]

    # kora verify: 0 the same, 1 different, 2 trouble (with the error object).
    # A module that differs is often told from the first answer of its frame
    # data (--quick); a diff asks for every line, so it reads the whole.
    quick = [] if module._diff else ['--quick']
    rc, compared = run_kora(module, ['verify'] + quick + line + [params['project']])
    if holds_nothing_loadable(compared):
        # A module never written, or whose block the loader refuses, is not
        # trouble on the line: it differs, and writing the project mends it.
        compared = dict(same=False, differences=[compared['error']])
        rc = 1
    fail_on_error(module, compared, elapsed=elapsed())
    if rc not in (0, 1) or not isinstance(compared.get('same'), bool):
        module.fail_json(msg='kora verify ended with exit status %d and no verdict' % rc,
                         elapsed=elapsed())
    differences = compared.get('differences') or []
    result = dict(changed=False, written=False, verified=False, differences=differences,
                  link_type=compared.get('moduleLinkType'))
    if compared['same']:
        module.exit_json(elapsed=elapsed(), **result)

    result['changed'] = True
    if module._diff:
        before, after = split_differences(differences)
        result['diff'] = dict(before='\n'.join(before) + '\n', after='\n'.join(after) + '\n',
                              before_header='%s slot %d' % (params['port'], params['slot']),
                              after_header=params['project'])
    if module.check_mode:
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
            after = written.get('differences') or []
            module.fail_json(msg='written, but the module differs: %s'
                             % ('; '.join(after) or 'no verdict'),
                             elapsed=elapsed(), written=True, verified=False,
                             differences=differences, differences_after=after)
        result['verified'] = True
    module.exit_json(elapsed=elapsed(), **result)


if __name__ == '__main__':
    main()
