# -*- coding: utf-8 -*-
# kora.fleet against kora-sim with ansible-playbook itself: three modules,
# two of them behind one line, kept in the state their projects say.
#   playbook_test.py ANSIBLE_COLLECTIONS_DIR BIN_DIR
# Exits 77 (skipped) when this kora has no --json answers.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json
import os
import shutil
import subprocess
import sys
import tempfile

COLLECTIONS, BIN = sys.argv[1], sys.argv[2]
KORA = os.path.join(BIN, 'kora')
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print('FAIL: ' + what)


class Sim(object):
    """kora-sim on a pseudo-terminal, started and stopped by its pid."""

    def __init__(self, folder, name, options=()):
        self.log = os.path.join(folder, name + '.log')
        # A link of its own: it goes with the simulator, so a stopped line
        # stays dead (a pseudo-terminal's number is soon another's).
        self.link = os.path.join(folder, name)
        self.process = subprocess.Popen([os.path.join(BIN, 'kora-sim'), '--log', self.log,
                                         '--link', self.link] + list(options),
                                        stdout=subprocess.PIPE, universal_newlines=True)
        # The first line is the device; it comes once the simulator is ready.
        self.device = self.process.stdout.readline().strip()

    def requests(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as log:
            return log.read().splitlines()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=60)


def kora(*arguments):
    return subprocess.run([KORA] + list(arguments), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, universal_newlines=True, check=False)


def main():
    if '--json' not in kora('verify', '--help').stdout:
        print('SKIPPED: this kora has no --json answers yet')
        return 77
    folder = tempfile.mkdtemp(prefix='kora-fleet-play-')
    sims = [Sim(folder, 'line1'), Sim(folder, 'line2')]
    try:
        return run(folder, sims)
    finally:
        for sim in sims:
            sim.stop()
        shutil.rmtree(folder, ignore_errors=True)


def write_project(folder, name, ttl, group):
    example = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'packaging',
                           'examples', 'plant.json')
    with open(example) as source:
        project = json.load(source)
    project['parameters']['ttl'] = ttl
    project['groups'][0]['name'] = group
    path = os.path.join(folder, 'projects', name + '.json')
    with open(path, 'w') as out:
        json.dump(project, out)
    return project


def run(folder, sims):
    os.mkdir(os.path.join(folder, 'projects'))
    os.mkdir(os.path.join(folder, 'results'))
    hosts = {
        'press1': (sims[0].device, 0),
        'press1_aux': (sims[0].link, 3),  # the same line as press1, spelt otherwise
        'press2': (sims[1].link, 1),
    }
    projects = {}
    for number, name in enumerate(sorted(hosts)):
        projects[name] = write_project(folder, name, 40 + number, 'GROUP_%d' % number)
    inventory = os.path.join(folder, 'plant.yml')

    def write_inventory(extra=None):
        entries = dict(hosts)
        entries.update(extra or {})
        lines = ['plant:', '  hosts:']
        for name, (port, slot) in sorted(entries.items()):
            lines.append('    %s: {kora_port: "%s", kora_slot: %d}' % (name, port, slot))
        lines += ['  vars:', '    ansible_connection: local',
                  '    ansible_python_interpreter: "%s"' % sys.executable]
        with open(inventory, 'w') as out:
            out.write('\n'.join(lines) + '\n')

    playbook = os.path.join(folder, 'keep.yml')
    with open(playbook, 'w') as out:
        out.write('''- hosts: plant
  gather_facts: false
  tasks:
    - name: Keep the module in its project's configuration
      kora.fleet.config:
        port: "{{ kora_port }}"
        slot: "{{ kora_slot }}"
        project: "projects/{{ inventory_hostname }}.json"
        kora: "%(kora)s"
        lock_timeout: 120
      register: kept
      ignore_errors: true
    - name: Note the result
      ansible.builtin.copy:
        content: "{{ kept | to_json }}"
        dest: "%(results)s/{{ inventory_hostname }}.json"
      check_mode: false
      delegate_to: localhost
''' % {'kora': KORA, 'results': os.path.join(folder, 'results')})
    info = os.path.join(folder, 'info.yml')
    with open(info, 'w') as out:
        out.write('''- hosts: press1
  gather_facts: false
  tasks:
    - kora.fleet.config_info:
        port: "{{ kora_port }}"
        slot: "{{ kora_slot }}"
        kora: "%(kora)s"
      register: held
    - ansible.builtin.copy:
        content: "{{ held | to_json }}"
        dest: "%(results)s/info.json"
      delegate_to: localhost
''' % {'kora': KORA, 'results': os.path.join(folder, 'results')})

    environment = dict(os.environ, ANSIBLE_COLLECTIONS_PATH=COLLECTIONS, ANSIBLE_NOCOLOR='1',
                       ANSIBLE_HOST_KEY_CHECKING='False', ANSIBLE_RETRY_FILES_ENABLED='False',
                       ANSIBLE_LOCAL_TEMP=os.path.join(folder, 'tmp'),
                       ANSIBLE_REMOTE_TEMP=os.path.join(folder, 'tmp'), ANSIBLE_FORKS='5')

    def play(book, *options, **extra):
        for name in os.listdir(os.path.join(folder, 'results')):
            os.remove(os.path.join(folder, 'results', name))
        done = subprocess.run(['ansible-playbook', '-i', inventory, book] + list(options),
                              cwd=folder, env=dict(environment, **extra), stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, universal_newlines=True, check=False)
        results = {}
        for name in os.listdir(os.path.join(folder, 'results')):
            with open(os.path.join(folder, 'results', name)) as result:
                results[name[:-len('.json')]] = json.load(result)
        return done, results

    def writes(sim):
        return [r for r in sim.requests() if r.startswith('<STX>z2')]

    write_inventory()
    # First run: every module is written.
    done, results = play(playbook)
    check(done.returncode == 0, 'first run exit status %d:\n%s' % (done.returncode, done.stdout))
    for name in hosts:
        result = results.get(name, {})
        check(result.get('changed') is True and result.get('written') is True and
              result.get('verified') is True, 'first run, %s: %s' % (name, result))

    # Second run: nothing is changed, nothing written.
    written = [len(writes(sim)) for sim in sims]
    done, results = play(playbook)
    check(done.returncode == 0, 'second run exit status %d:\n%s' % (done.returncode, done.stdout))
    for name in hosts:
        result = results.get(name, {})
        check(result.get('changed') is False and result.get('written') is False,
              'second run, %s: %s' % (name, result))
    check([len(writes(sim)) for sim in sims] == written, 'the second run wrote')

    # One project changed, --check --diff: that module alone, with a diff, nothing written.
    write_project(folder, 'press1_aux', 99, projects['press1_aux']['groups'][0]['name'])
    done, results = play(playbook, '--check', '--diff')
    check(done.returncode == 0, 'check run exit status %d:\n%s' % (done.returncode, done.stdout))
    changed = sorted(name for name, result in results.items() if result.get('changed'))
    check(changed == ['press1_aux'], 'check run changed %s' % changed)
    diff = results.get('press1_aux', {}).get('diff', {})
    check('parameters.ttl' in diff.get('after', '') and '99' in diff.get('after', ''),
          'check run diff: %s' % diff)
    check('--- before' in done.stdout and '+++ after' in done.stdout,
          'no diff shown:\n%s' % done.stdout)
    check([len(writes(sim)) for sim in sims] == written, 'the check run wrote')

    # config_info gives the module's groups.
    done, results = play(info)
    check(done.returncode == 0, 'config_info exit status %d:\n%s' % (done.returncode, done.stdout))
    held = results.get('info', {})
    check([g.get('name') for g in held.get('configuration', {}).get('groups', [])] ==
          [g['name'] for g in projects['press1']['groups']] and held.get('changed') is False,
          'config_info: %s' % held)

    # A dead line fails its host alone, with the message.
    sims[1].stop()
    done, results = play(playbook)
    failed = sorted(name for name, result in results.items() if result.get('failed'))
    check(failed == ['press2'], 'dead line: failed %s' % failed)
    message = results.get('press2', {}).get('msg', '')
    check(message.startswith('Communication Error: ') or message.startswith('No Response: '),
          'dead line message: %r' % message)
    check('Traceback' not in done.stdout, 'a traceback:\n%s' % done.stdout)
    for name in ('press1', 'press1_aux'):
        check(not results.get(name, {}).get('failed'), 'dead line, %s: %s' % (name, results.get(name)))

    sims[1] = Sim(folder, 'line2')
    hosts['press2'] = (sims[1].link, 1)
    write_inventory()
    backups_and_restore(folder, hosts, play, projects)
    offline_states(folder, play)

    if FAILURES:
        return 1
    print('playbook: first run all changed, second none, --check --diff one, config_info, a dead '
          'line, backups and a restore, rendered and parsed')
    return 0


def keep_play(folder, name, options, hosts_pattern='plant', record=True):
    """A play of kora.fleet.config with the options given; with record, each
    host's result is saved in results/HOST.json."""
    path = os.path.join(folder, name)
    task = '''- hosts: %(hosts)s
  gather_facts: false
  tasks:
    - kora.fleet.config:
        port: "{{ kora_port }}"
        slot: "{{ kora_slot }}"
        kora: "%(kora)s"
        lock_timeout: 600
%(options)s
'''
    if record:
        task += '''      register: kept
      ignore_errors: true
    - ansible.builtin.copy:
        content: "{{ kept | to_json }}"
        dest: "%(results)s/{{ inventory_hostname }}.json"
      check_mode: false
      delegate_to: localhost
'''
    with open(path, 'w') as out:
        out.write(task % {'kora': KORA, 'results': os.path.join(folder, 'results'),
                          'hosts': hosts_pattern,
                          'options': '\n'.join('        ' + line for line in options)})
    return path


def backups_and_restore(folder, hosts, play, projects):
    """A changed project written with backup: each host leaves the backup of
    what it held; the restore play of the README puts one host back."""
    backup = keep_play(folder, 'backup.yml', [
        'project: "projects/{{ inventory_hostname }}.json"', 'backup: true'])
    restore = keep_play(folder, 'restore.yml', [
        "src: \"{{ lookup('ansible.builtin.fileglob', 'backup/' + inventory_hostname + "
        "'_config.*', wantlist=True) | sort | last }}\""])
    # What the modules hold now.
    shutil.copytree(os.path.join(folder, 'projects'), os.path.join(folder, 'old'))
    for number, name in enumerate(sorted(hosts)):
        write_project(folder, name, 70 + number, 'NEW_%d' % number)
    # press2's line was started again, empty: a module that holds nothing
    # has no backup, and is written.
    done, results = play(backup)
    check(done.returncode == 0, 'backup run exit status %d:\n%s' % (done.returncode, done.stdout))
    saved = sorted(os.listdir(os.path.join(folder, 'backup')))
    check(len(saved) == 2 and all(n.endswith('.kor') for n in saved) and
          sorted(n.split('_config.')[0] for n in saved) == ['press1', 'press1_aux'],
          'backups: %s' % saved)
    for name in ('press1', 'press1_aux'):
        result = results.get(name, {})
        check(result.get('written') is True and result.get('backup_path') ==
              os.path.join(folder, 'backup', [n for n in saved if n.startswith(name + '_config.')][0]),
              'backup run, %s: %s' % (name, result))
    empty = results.get('press2', {})
    check(empty.get('written') is True and 'backup_path' not in empty and
          'held nothing that loads' in empty.get('msg', ''), 'backup of an empty module: %s' % empty)
    # Each backup holds what its module held: the old project.
    for name in ('press1', 'press1_aux'):
        path = os.path.join(folder, 'backup', [n for n in saved if n.startswith(name + '_config.')][0])
        check(kora('diff', path, os.path.join(folder, 'old', name + '.json')).returncode == 0,
              'the backup of %s is not the old project' % name)

    done, results = play(restore, '--limit', 'press1')
    check(done.returncode == 0 and results.get('press1', {}).get('written') is True,
          'restore: %s\n%s' % (results.get('press1'), done.stdout))
    port, slot = hosts['press1']
    held = kora('verify', '--port', port, '--slot', str(slot), '--what', 'all',
                os.path.join(folder, 'old', 'press1.json'))
    check(held.returncode == 0, 'after the restore press1 differs from its old project: %s'
          % held.stdout)

    # A backup that cannot be saved writes nothing.
    write_project(folder, 'press1', 71, 'AGAIN')
    blocked = os.path.join(folder, 'blocked')
    with open(blocked, 'w') as out:
        out.write('a file, not a folder')
    unsaved = keep_play(folder, 'unsaved.yml', [
        'project: "projects/{{ inventory_hostname }}.json"', 'backup: true',
        'backup_options: {dir_path: "%s"}' % blocked])
    done, results = play(unsaved, '--limit', 'press1')
    result = results.get('press1', {})
    check(result.get('failed') is True and 'nothing was written' in result.get('msg', '') and
          kora('verify', '--port', port, '--slot', str(slot), '--what', 'all',
               os.path.join(folder, 'old', 'press1.json')).returncode == 0,
          'a backup that cannot be saved: %s' % result)


def offline_states(folder, play):
    """rendered and parsed on a controller without a line."""
    book = os.path.join(folder, 'offline.yml')
    with open(book, 'w') as out:
        out.write('''- hosts: localhost
  connection: local
  gather_facts: false
  tasks:
    - kora.fleet.config:
        state: "{{ item }}"
        project: projects/press1.json
        kora: "%(kora)s"
      register: offline
      loop: [rendered, parsed]
    - kora.fleet.config:
        state: parsed
        project: projects/broken.json
        kora: "%(kora)s"
      register: broken
      ignore_errors: true
    - ansible.builtin.copy:
        content: "{{ {'offline': offline, 'broken': broken} | to_json }}"
        dest: "%(results)s/offline.json"
''' % {'kora': KORA, 'results': os.path.join(folder, 'results')})
    with open(os.path.join(folder, 'projects', 'broken.json'), 'w') as out:
        out.write('{"linkType": "KORA", "groups": [')
    done, results = play(book)
    check(done.returncode == 0, 'offline run exit status %d:\n%s' % (done.returncode, done.stdout))
    rendered, parsed = (results.get('offline', {}).get('offline', {}).get('results') or [{}, {}])
    built = os.path.join(folder, 'built')
    os.mkdir(built)
    kora('image', os.path.join(folder, 'projects', 'press1.json'),
         '--para', os.path.join(built, 'p.bin'), '--frame', os.path.join(built, 'f.bin'))
    for block, name in (('para', 'p.bin'), ('frame', 'f.bin')):
        with open(os.path.join(built, name), 'rb') as held:
            expected = held.read()
        shown = rendered.get('rendered', {}).get(block, {})
        check(shown.get('hex') == expected.hex().upper() and shown.get('size') == len(expected),
              'rendered %s: %s' % (block, shown))
    check(parsed.get('configuration') == rendered.get('configuration') and
          parsed.get('configuration', {}).get('parameters', {}).get('ttl') == 71 and
          not parsed.get('changed'), 'parsed: %s' % parsed)
    broken = results.get('offline', {}).get('broken', {})
    check(broken.get('failed') is True and 'projects/broken.json' in broken.get('msg', '') and
          os.path.join(folder, 'tmp') not in broken.get('msg', ''),
          'a broken project is named: %s' % broken.get('msg'))


if __name__ == '__main__':
    sys.exit(main())
