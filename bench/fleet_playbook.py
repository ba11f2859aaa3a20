# -*- coding: utf-8 -*-
# The fleet through ansible-playbook: 64 kora-sim lines paced at 38400 baud,
# forks 64. Check mode over 64 equal modules, then over 64 of which 8 differ,
# then the write of those 8 with backup; each beside one module alone, and
# beside kora itself. Prints the wall times; run by fleet_bench --fleet.
#   fleet_playbook.py BIN_DIR COLLECTIONS_DIR INTENDED.kor OTHER.kor

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

BIN, COLLECTIONS, INTENDED, OTHER = [os.path.abspath(a) for a in sys.argv[1:5]]
sys.argv[1:] = [COLLECTIONS, BIN]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests',
                                'ansible'))
import playbook_test as kit  # noqa: E402  (kora-sim and kora as the playbook test runs them)

FLEET = 64
DIFFERING = 8


def blocks(folder, project, name):
    para = os.path.join(folder, name + '-para.bin')
    frame = os.path.join(folder, name + '-frame.bin')
    built = kit.kora('image', project, '--para', para, '--frame', frame)
    if built.returncode != 0:
        raise RuntimeError('kora image: ' + built.stderr)
    return ['--baud', '38400', '--hold', '0:para:' + para, '--hold', '0:frames:' + frame]


def cpu_seconds(pids):
    """User and system time of the processes so far, from /proc."""
    total = 0
    for pid in pids:
        try:
            with open('/proc/%d/stat' % pid) as stat:
                fields = stat.read().rsplit(')', 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (IOError, OSError):
            pass
    return total / float(os.sysconf('SC_CLK_TCK'))


STARTED = []


class Fleet(object):
    def __init__(self, folder, count, differing):
        STARTED.append(self)
        self.folder = folder
        equal, other = blocks(folder, INTENDED, 'intended'), blocks(folder, OTHER, 'other')
        self.sims = [kit.Sim(folder, 'm%02d' % n, other if n < differing else equal)
                     for n in range(count)]
        self.inventory = os.path.join(folder, 'fleet-%d.yml' % count)
        with open(self.inventory, 'w') as out:
            out.write('fleet:\n  hosts:\n')
            for n, sim in enumerate(self.sims):
                out.write('    m%02d: {kora_port: "%s", kora_slot: 0}\n' % (n, sim.link))
            out.write('  vars:\n    ansible_connection: local\n'
                      '    ansible_python_interpreter: "%s"\n' % sys.executable)

    def stop(self):
        for sim in self.sims:
            sim.stop()

    def play(self, book, *options):
        environment = dict(os.environ, ANSIBLE_COLLECTIONS_PATH=COLLECTIONS, ANSIBLE_NOCOLOR='1',
                           ANSIBLE_RETRY_FILES_ENABLED='False', ANSIBLE_FORKS=str(FLEET),
                           ANSIBLE_LOCAL_TEMP=os.path.join(self.folder, 'tmp'),
                           ANSIBLE_REMOTE_TEMP=os.path.join(self.folder, 'tmp'))
        pids = [sim.process.pid for sim in self.sims]
        cpu = cpu_seconds(pids)
        started = time.monotonic()
        done = subprocess.run(['ansible-playbook', '-i', self.inventory, book] + list(options),
                              cwd=self.folder, env=environment, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, universal_newlines=True, check=False)
        wall = time.monotonic() - started
        # Each host's outcome is in the recap.
        recap = re.findall(r'^(\S+)\s+: ok=\d+\s+changed=(\d+).*?failed=(\d+)', done.stdout,
                           re.MULTILINE)
        failed = [host for host, _, count in recap if count != '0']
        if failed:
            print('  failed: %s\n%s' % (failed, done.stdout[-2000:]))
        changed = len([host for host, count, _ in recap if count != '0'])
        return wall, cpu_seconds(pids) - cpu, done.returncode, changed, done.stdout

    def kora_alone(self, *arguments):
        """The same kora command on every line at once, without Ansible."""
        started = time.monotonic()
        runs = [subprocess.Popen([kit.KORA] + list(arguments) +
                                 ['--port', sim.link, '--slot', '0', '--what', 'all', INTENDED],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                for sim in self.sims]
        codes = [run.wait() for run in runs]
        return time.monotonic() - started, codes


def report(what, wall, cpu=None, extra=''):
    line = '%-58s %7.2f s' % (what, wall)
    if cpu is not None:
        line += '  (kora-sim CPU %5.1f s, %4.1f cores)' % (cpu, cpu / wall)
    print(line + extra)
    sys.stdout.flush()


def main():
    folder = tempfile.mkdtemp(prefix='kora-fleet-bench-')
    try:
        os.mkdir(os.path.join(folder, 'projects'))
        for n in range(FLEET):
            shutil.copy(INTENDED, os.path.join(folder, 'projects', 'm%02d.kor' % n))
        # The plays hold the fleet's task alone, so that nothing else is timed.
        project = 'project: "projects/{{ inventory_hostname }}.kor"'
        keep = kit.keep_play(folder, 'keep.yml', [project], 'fleet', record=False)
        backup = kit.keep_play(folder, 'backup.yml', [project, 'backup: true'], 'fleet',
                               record=False)
        noop = os.path.join(folder, 'noop.yml')
        with open(noop, 'w') as out:
            out.write('- hosts: fleet\n  gather_facts: false\n  tasks:\n'
                      '    - ansible.builtin.command: "true"\n')
        print('%d lines at 38400 baud, forks %d, project %s (%d bytes)\n'
              % (FLEET, FLEET, os.path.basename(INTENDED), os.path.getsize(INTENDED)))

        one = Fleet(folder, 1, 0)
        start_one = one.play(noop)[0]
        report('Ansible start-up and one trivial task, 1 host', start_one)
        quick_one, _ = one.kora_alone('verify', '--quick')
        report('kora verify --quick, one equal module', quick_one)
        check_one = one.play(keep, '--check')
        report('check mode, one equal module', check_one[0], check_one[1])
        one.stop()
        one = Fleet(folder, 1, 1)
        write_one = one.play(backup)
        report('write with backup, one differing module', write_one[0], write_one[1],
               '  changed %d' % write_one[3])
        one.stop()

        fleet = Fleet(folder, FLEET, 0)
        start_fleet = fleet.play(noop)[0]
        report('Ansible start-up and one trivial task, %d hosts' % FLEET, start_fleet)
        quick_fleet, _ = fleet.kora_alone('verify', '--quick')
        report('kora verify --quick on %d equal modules at once' % FLEET, quick_fleet)
        check_equal = fleet.play(keep, '--check')
        report('check mode, %d equal modules' % FLEET, check_equal[0], check_equal[1],
               '  changed %d' % check_equal[3])
        fleet.stop()

        fleet = Fleet(folder, FLEET, DIFFERING)
        check_some = fleet.play(keep, '--check')
        report('check mode, %d modules of which %d differ' % (FLEET, DIFFERING), check_some[0],
               check_some[1], '  changed %d' % check_some[3])
        write_some = fleet.play(backup)
        report('write of the %d with backup (the play over all %d)' % (DIFFERING, FLEET),
               write_some[0], write_some[1], '  changed %d' % write_some[3])
        backups = len(os.listdir(os.path.join(folder, 'backup')))
        fleet.stop()

        per_host = (start_fleet - start_one) / (FLEET - 1)
        startup = start_one
        print('\nAnsible overhead per host (64-host trivial play beside a 1-host one): %.3f s'
              % per_host)
        # Ansible's start-up, of a 1-host play and of the 64-host one.
        for label, start in (('1 host', startup), ('%d hosts' % FLEET, start_fleet)):
            aim = quick_one + start
            print('fleet check against one quick check + the start-up of %s (%.2f s): '
                  'equal %.2f s, %.2f x; 8 differ %.2f s, %.2f x'
                  % (label, aim, check_equal[0], check_equal[0] / aim, check_some[0],
                     check_some[0] / aim))
        print('8 writes with backup: %.2f s against one write with backup %.2f s: %.2f x'
              % (write_some[0], write_one[0], write_some[0] / write_one[0]))
        print('kora alone, 64 lines against one: %.2f x' % (quick_fleet / quick_one))
        ok = (check_equal[2] == 0 and check_equal[3] == 0 and check_some[3] == DIFFERING and
              write_some[2] == 0 and write_some[3] == DIFFERING and backups == DIFFERING + 1)
        if not ok:
            print('fleet_bench: a run did not go as planned (exit %d/%d/%d, changed %d/%d/%d, '
                  '%d backups)' % (check_equal[2], check_some[2], write_some[2], check_equal[3],
                                   check_some[3], write_some[3], backups))
            print(write_some[4][-3000:])
        return 0 if ok else 1
    finally:
        for fleet in STARTED:
            fleet.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
