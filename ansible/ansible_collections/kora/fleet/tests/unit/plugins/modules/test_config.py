# -*- coding: utf-8 -*-
# kora.fleet.config and kora.fleet.config_info run as Ansible runs them (a
# process given its arguments as JSON) against a stand-in kora that answers
# from a scenario, so that every verdict and failure of kora is tried.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import base64
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
COLLECTION = os.path.abspath(os.path.join(HERE, '..', '..', '..', '..'))
MODULES = os.path.join(COLLECTION, 'plugins', 'modules')
# The folder that holds ansible_collections/.
ROOT = os.path.abspath(os.path.join(COLLECTION, '..', '..', '..'))
FAKE_KORA = os.path.join(HERE, 'fake_kora.sh')

SAME = {'rc': 0, 'out': {'version': 1, 'same': True, 'differences': [], 'moduleLinkType': 'KORA'}}
# A frame name holding ": " and " -> ", which no line can be split at.
NAME_CHANGE = {'where': 'group "G1", frame 01 S1', 'what': 'name', 'a': '"a: b -> c"',
               'b': '"S1"', 'text': 'group "G1", frame 01 S1: name: "a: b -> c" -> "S1"',
               'moved': False}
DIFFERENT = {'rc': 1, 'out': {'version': 1, 'same': False, 'moduleLinkType': 'KORA',
                              'differences': ['parameters.ttl: 64 -> 32', NAME_CHANGE['text'],
                                              'group "G2": only in the project'],
                              'changes': [
                                  {'where': 'parameters', 'what': 'ttl', 'a': '64', 'b': '32',
                                   'text': 'parameters.ttl: 64 -> 32'},
                                  NAME_CHANGE,
                                  {'where': 'group "G2"', 'what': 'group', 'a': 'group "G2"',
                                   'b': None, 'text': 'group "G2": only in the project'}]}}
# As the fleet gives DIFFERENT's differences: the module's side before, the project's after.
DIFFERENT_OBJECTS = [
    {'what': 'ttl', 'where': 'parameters', 'before': '32', 'after': '64',
     'text': 'parameters.ttl: 64 -> 32'},
    {'what': 'name', 'where': 'group "G1", frame 01 S1', 'before': '"S1"', 'after': '"a: b -> c"',
     'text': NAME_CHANGE['text'], 'moved': False},
    {'what': 'group', 'where': 'group "G2"', 'before': None, 'after': 'group "G2"',
     'text': 'group "G2": only in the project'},
]
WRITTEN = {'rc': 0, 'out': {'version': 1, 'written': True, 'verified': True, 'same': True,
                            'differences': []}}
NOTHING = {'rc': 2, 'out': {'version': 1,
                            'error': 'Kora Editor: The module holds no valid frame configuration: '
                                     'the module sent no data',
                            'step': 'load'}}
TIME_OUT = {'rc': 2, 'out': {'version': 1, 'error': 'No Response: Time Out Error.',
                             'step': 'connect'},
            'err': 'No Response: Time Out Error.\n'}


class ModuleRun(unittest.TestCase):

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix='kora-fleet-test-')
        self.project = os.path.join(self.dir, 'press.kor')
        with open(self.project, 'wb') as project:
            project.write(b'PARA')
        self.log = os.path.join(self.dir, 'kora.log')

    def run_module(self, name, scenario, check=False, diff=False, **options):
        with open(os.path.join(self.dir, 'scenario.json'), 'w') as out:
            json.dump(scenario, out)
        arguments = dict(port='/dev/ttyUSB0', slot=3, kora=FAKE_KORA)
        if name == 'config':
            arguments['project'] = self.project
        arguments.update(options)
        arguments.update(_ansible_check_mode=check, _ansible_diff=diff)
        args = os.path.join(self.dir, 'args.json')
        with open(args, 'w') as out:
            json.dump({'ANSIBLE_MODULE_ARGS': arguments}, out)
        environment = dict(os.environ, PYTHONPATH=ROOT, FAKE_KORA_LOG=self.log,
                           FAKE_KORA_PYTHON=sys.executable,
                           FAKE_KORA_SCENARIO=os.path.join(self.dir, 'scenario.json'))
        run = subprocess.run([sys.executable, os.path.join(MODULES, name + '.py'), args],
                             env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             universal_newlines=True, check=False)
        self.assertNotIn('Traceback', run.stdout + run.stderr)
        return json.loads(run.stdout)

    def commands(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as log:
            return [json.loads(line) for line in log]


class Config(ModuleRun):

    def test_verdicts(self):
        cases = [
            # name, scenario, check, diff, options, changed, written, verified, commands
            ('the same module is left alone', {'verify': SAME}, False, False, {},
             False, False, False, ['verify']),
            ('a different module is written and verified',
             {'verify': DIFFERENT, 'write': WRITTEN}, False, False, {},
             True, True, True, ['verify', 'write']),
            ('without verify the write is not read back',
             {'verify': DIFFERENT, 'write': dict(WRITTEN, out=dict(
                 WRITTEN['out'], verified=False, same=None))}, False, False, {'verify': False},
             True, True, False, ['verify', 'write']),
            ('check mode writes nothing', {'verify': DIFFERENT}, True, False, {},
             True, False, False, ['verify']),
            ('check mode of the same module', {'verify': SAME}, True, True, {},
             False, False, False, ['verify']),
            ('a module never written is written', {'verify': NOTHING, 'write': WRITTEN},
             False, False, {}, True, True, True, ['verify', 'write']),
        ]
        for name, scenario, check, diff, options, changed, written, verified, commands in cases:
            with self.subTest(name):
                if os.path.exists(self.log):
                    os.remove(self.log)
                result = self.run_module('config', scenario, check=check, diff=diff, **options)
                self.assertFalse(result.get('failed'), result)
                self.assertEqual((result['changed'], result['written'], result['verified']),
                                 (changed, written, verified))
                self.assertEqual([c[0] for c in self.commands()], commands)
                self.assertIsInstance(result['elapsed'], float)
                answer = scenario['verify']['out']
                if 'error' in answer:
                    self.assertEqual([d['text'] for d in result['differences']],
                                     [answer['error']])
                else:
                    self.assertEqual(result['differences'],
                                     DIFFERENT_OBJECTS if answer['differences'] else [])

    def test_command_lines(self):
        self.run_module('config', {'verify': DIFFERENT, 'write': WRITTEN}, slot=5, what='frames',
                        cpu='B', area='alternate', lock_timeout=600)
        line = ['--port', '/dev/ttyUSB0', '--slot', '5', '--cpu', 'B', '--what', 'frames',
                '--lock-timeout', '600', '--area', 'alternate']
        self.assertEqual(self.commands(), [
            ['verify', '--quick'] + line + [self.project, '--json'],
            ['write'] + line + ['--verify', self.project, '--json'],
        ])

    def test_diff_shows_each_side(self):
        described = {'rc': 0, 'out': {'version': 1, 'project': {
            'linkType': 'KORA', 'parameters': {'ttl': 64},
            'groups': [{'name': 'G1', 'frames': [{'slot': 1, 'name': 'a: b -> c'}]}]}}}
        old_kora = {'rc': 1, 'out': {'version': 1, 'same': False,
                                     'differences': ['parameters.ttl: 64 -> 32']}}
        cases = [
            ('each side keeps its keys', {'verify': DIFFERENT},
             'parameters.ttl: 32\ngroup "G1", frame 01 S1: name: "S1"\n',
             'parameters.ttl: 64\ngroup "G1", frame 01 S1: name: "a: b -> c"\ngroup "G2"\n'),
            ('a module holding nothing is before the whole project',
             {'verify': NOTHING, 'info': described},
             NOTHING['out']['error'] + '\n',
             'linkType: KORA\nparameters.ttl: 64\ngroup "G1"\ngroup "G1", frame 01 "a: b -> c"\n'),
            ('a kora that gives lines alone', {'verify': old_kora},
             'parameters.ttl: 64 -> 32\n', ''),
        ]
        for name, scenario, before, after in cases:
            with self.subTest(name):
                if os.path.exists(self.log):
                    os.remove(self.log)
                result = self.run_module('config', scenario, check=True, diff=True)
                self.assertFalse(result.get('failed'), result)
                # Every line is wanted: the whole module is read.
                self.assertEqual(self.commands()[0][:2], ['verify', '--port'])
                self.assertEqual(result['diff'], {
                    'before': before, 'after': after,
                    'before_header': '/dev/ttyUSB0 slot 3', 'after_header': self.project})

    def test_backup_is_read_before_the_write(self):
        cases = [
            # name, read answer, failed, message, backup held
            ('what the module holds comes back',
             {'rc': 0, 'file': 'KOR', 'out': {'version': 1, 'project': {}}}, False, None, 'KOR'),
            ('a module holding nothing has no backup', NOTHING, False,
             'the module held nothing that loads, so no backup was saved (%s)'
             % NOTHING['out']['error'], None),
            ('a read that fails writes nothing', TIME_OUT, True,
             'no backup, so nothing was written: No Response: Time Out Error.', None),
        ]
        for name, read, failed, message, held in cases:
            with self.subTest(name):
                if os.path.exists(self.log):
                    os.remove(self.log)
                result = self.run_module('config', {'verify': DIFFERENT, 'read': read},
                                         backup=True)
                self.assertEqual(bool(result.get('failed')), failed, result)
                # The module never writes itself: the controller saves the
                # backup first, then runs it again without backup.
                self.assertEqual([c[0] for c in self.commands()], ['verify', 'read'])
                self.assertEqual(self.commands()[1][-3:-1][0], '--output')
                if failed:
                    self.assertEqual(result['msg'], message)
                    continue
                self.assertTrue(result['backup_pending'])
                self.assertEqual(result['backup_note'], message)
                self.assertEqual(result['__backup__'] and
                                 base64.b64decode(result['__backup__']).decode(), held)

    def test_backup_is_not_taken_without_a_write(self):
        for name, scenario, check in [('the same module', {'verify': SAME}, False),
                                      ('check mode', {'verify': DIFFERENT}, True)]:
            with self.subTest(name):
                if os.path.exists(self.log):
                    os.remove(self.log)
                result = self.run_module('config', scenario, check=check, backup=True)
                self.assertFalse(result.get('failed'), result)
                self.assertNotIn('__backup__', result)
                self.assertEqual([c[0] for c in self.commands()], ['verify'])

    def test_offline_states_open_no_line(self):
        image = {'rc': 0, 'out': {'version': 1, 'linkType': 'KORA', 'area': 'alternate',
                                  'para': {'hex': '00', 'size': 1}, 'frame': {'hex': '01'},
                                  'project': {'linkType': 'KORA'}}}
        info = {'rc': 0, 'out': {'version': 1, 'linkType': 'KORA', 'project': {'linkType': 'KORA'}}}
        for state, scenario, command in [('rendered', {'image': image},
                                          ['image', self.project, '--area', 'alternate', '--json']),
                                         ('parsed', {'info': info},
                                          ['info', self.project, '--json'])]:
            with self.subTest(state):
                if os.path.exists(self.log):
                    os.remove(self.log)
                arguments = dict(state=state, area='alternate', kora=FAKE_KORA,
                                 project=self.project)
                result = self.run_module('config', scenario, port=None, slot=None, **arguments)
                self.assertFalse(result.get('failed'), result)
                self.assertFalse(result['changed'])
                self.assertEqual(self.commands(), [command])
                self.assertEqual(result['configuration'], {'linkType': 'KORA'})
                if state == 'rendered':
                    self.assertEqual(result['rendered'], {'para': {'hex': '00', 'size': 1},
                                                          'frame': {'hex': '01'},
                                                          'area': 'alternate'})

    def test_failures_carry_kora_message(self):
        cases = [
            ('the line times out', {'verify': TIME_OUT}, {},
             'No Response: Time Out Error.', ['verify']),
            ('the write is refused', {'verify': DIFFERENT, 'write': {'rc': 1, 'out': {
                'version': 1, 'written': False, 'step': 'write',
                'error': 'Response NAK: Error Message 0x02 occured '}}}, {},
             'Response NAK: Error Message 0x02 occured ', ['verify', 'write']),
            ('the module differs after writing', {'verify': DIFFERENT, 'write': dict(
                WRITTEN, rc=1, out=dict(WRITTEN['out'], same=False,
                                        differences=['parameters.ttl: 64 -> 0'],
                                        changes=[{'where': 'parameters', 'what': 'ttl',
                                                  'a': '64', 'b': '0',
                                                  'text': 'parameters.ttl: 64 -> 0'}]))}, {},
             'written, but the module differs: parameters.ttl: 64 -> 0', ['verify', 'write']),
            ('a kora without JSON', {'verify': {'rc': 2, 'out': 'kora verify: unknown option --json\n'}},
             {}, 'kora gave no JSON answer (exit status 2): kora verify: unknown option --json',
             ['verify']),
            ('a JSON form not known', {'verify': {'rc': 0, 'out': {'version': 2, 'same': True}}},
             {}, 'kora answered in a form this collection does not know (version 2, expected 1)',
             ['verify']),
            ('a slot out of range', {}, {'slot': 8}, 'slot takes 0 to 7, not 8', []),
            ('a project that is not there', {}, {'project': '/nonexistent/press.kor'},
             'project /nonexistent/press.kor: no such file', []),
        ]
        for name, scenario, options, message, commands in cases:
            with self.subTest(name):
                if os.path.exists(self.log):
                    os.remove(self.log)
                result = self.run_module('config', scenario, **options)
                self.assertTrue(result.get('failed'), result)
                self.assertEqual(result['msg'], message)
                self.assertEqual([c[0] for c in self.commands()], commands)


class ConfigInfo(ModuleRun):

    def test_returns_the_module_contents(self):
        project = {'linkType': 'KORAX', 'parameters': {'ttl': 64}, 'groups': [{'name': 'G1'}]}
        result = self.run_module('config_info', {'read': {'rc': 0, 'out': {
            'version': 1, 'slot': 3, 'what': 'all', 'linkType': 'KORAX', 'project': project}}},
            check=True)
        self.assertFalse(result.get('failed'), result)
        self.assertFalse(result['changed'])
        self.assertEqual(result['configuration'], project)
        self.assertEqual(result['link_type'], 'KORAX')
        self.assertEqual(self.commands(), [
            ['read', '--port', '/dev/ttyUSB0', '--slot', '3', '--cpu', 'single', '--what', 'all',
             '--json']])

    def test_a_failed_read_fails(self):
        result = self.run_module('config_info', {'read': TIME_OUT})
        self.assertTrue(result.get('failed'))
        self.assertEqual(result['msg'], 'No Response: Time Out Error.')
        self.assertEqual(result['step'], 'connect')


if __name__ == '__main__':
    unittest.main()
