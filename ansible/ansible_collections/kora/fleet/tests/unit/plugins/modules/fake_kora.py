# -*- coding: utf-8 -*-
# A stand-in for kora (run through fake_kora.sh): answers each subcommand as the scenario file in
# FAKE_KORA_SCENARIO says ({"verify": {"rc": 1, "out": {...}, "err": "..."}}),
# writes its 'file' to the --output path, and logs every command line to FAKE_KORA_LOG, one JSON list a line.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os
import sys

with open(os.environ['FAKE_KORA_LOG'], 'a') as log:
    log.write(json.dumps(sys.argv[1:]) + '\n')
with open(os.environ['FAKE_KORA_SCENARIO']) as scenario:
    answer = json.load(scenario).get(sys.argv[1], {'rc': 2, 'err': 'unexpected command'})
# A command given --output writes there what the scenario says.
if 'file' in answer and '--output' in sys.argv:
    with open(sys.argv[sys.argv.index('--output') + 1], 'w') as written:
        written.write(answer['file'])
out = answer.get('out', '')
sys.stdout.write(out if isinstance(out, str) else json.dumps(out))
sys.stderr.write(answer.get('err', ''))
sys.exit(answer.get('rc', 0))
