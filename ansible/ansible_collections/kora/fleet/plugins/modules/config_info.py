#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: The Kora Editor developers

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: config_info
short_description: Read the configuration of a KORA or KORAX communication module
description:
  - Reads the basic parameters, the frames or both from the module in a slot of the PLC behind
    a serial line, and returns them as the project JSON that C(kora export) writes.
  - Runs C(kora) of Kora Editor on the host that has the line. Nothing is written.
version_added: "1.10.0"
author:
  - The Kora Editor developers
options:
  what:
    description: What to read, the basic parameters, the frames or both.
    type: str
    choices: [basic, frames, all]
    default: all
extends_documentation_fragment:
  - kora.fleet.line
attributes:
  check_mode:
    support: full
  diff_mode:
    support: none
'''

EXAMPLES = r'''
- name: Read what the module holds
  kora.fleet.config_info:
    port: /dev/ttyUSB0
    slot: 0
  register: module

- name: Its group names
  ansible.builtin.debug:
    msg: "{{ module.configuration.groups | map(attribute='name') | list }}"
'''

RETURN = r'''
configuration:
  description:
    - The module's contents as project JSON, as C(kora export) writes it (C(linkType),
      C(parameters), C(groups) with their C(frames) and C(segments)).
  returned: success
  type: dict
link_type:
  description: The module's link type, C(KORA) or C(KORAX).
  returned: success
  type: str
elapsed:
  description: Seconds the task took, waiting for the line included.
  returned: always
  type: float
step:
  description: On failure, the step of C(kora) that failed (open, connect, read, ...).
  returned: failed
  type: str
'''

import time

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kora.fleet.plugins.module_utils.kora import (
    check_slot,
    fail_on_error,
    line_argument_spec,
    line_options,
    run_kora,
)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            what=dict(type='str', default='all', choices=['basic', 'frames', 'all']),
            **line_argument_spec()
        ),
        supports_check_mode=True,
    )
    started = time.monotonic()
    check_slot(module)
    rc, answer = run_kora(module, ['read'] + line_options(module.params))
    elapsed = round(time.monotonic() - started, 1)
    fail_on_error(module, answer, elapsed=elapsed)
    if rc != 0 or not isinstance(answer.get('project'), dict):
        module.fail_json(msg='kora read ended with exit status %d and no project' % rc,
                         elapsed=elapsed)
    module.exit_json(changed=False, configuration=answer['project'],
                     link_type=answer.get('linkType'), elapsed=elapsed)


if __name__ == '__main__':
    main()
