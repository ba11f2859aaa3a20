# -*- coding: utf-8 -*-
# Copyright: The Kora Editor developers
# The options by which every kora.fleet module names its line and module.

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):

    DOCUMENTATION = r'''
options:
  port:
    description:
      - The line to the PLC CPU, as C(kora) takes it.
      - A serial device (C(/dev/ttyUSB0), a C(/dev/serial/by-id) name), C(COM1) to C(COM4)
        as bound in the editor's settings, or a port of a serial device server,
        C(rfc2217://HOST:PORT) or C(tcp://HOST:PORT).
    type: str
    required: true
  slot:
    description: The PLC slot of the communication module, 0 to 7.
    type: int
    required: true
  cpu:
    description: The CPU of a redundant PLC, or C(single).
    type: str
    choices: [single, A, B]
    default: single
  kora:
    description: The C(kora) program, a path or a name looked up on C(PATH).
    type: str
    default: kora
  lock_timeout:
    description:
      - Seconds to wait for the line while another user holds it (C(kora --lock-timeout)).
        Tasks for several modules behind one line run one after another, each for as long as
        its reads and writes take (at 38400 baud, up to about two minutes for a full frame
        area), so give enough for the modules queued before this one.
      - When not given, the default of C(kora).
    type: int
'''
