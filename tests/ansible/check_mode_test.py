# -*- coding: utf-8 -*-
# Check mode that says what the real run then does: kora.fleet.config over
# many pairs of a project and what a kora-sim module holds (the same, a frame
# changed, basic parameters changed, the other link type, frames built for the
# other area, never written, a damaged block). For each module: check mode's
# changed and diff, the real run's, what the module holds after it, and a
# third run that changes nothing. Any module where they disagree fails.
#   check_mode_test.py ANSIBLE_COLLECTIONS_DIR BIN_DIR [SEED]

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import copy
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

import playbook_test as kit

KINDS = ['same', 'frame', 'basic', 'layout', 'area', 'never', 'damaged']
PAIRS = 28


def example():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'packaging',
                        'examples', 'plant.json')
    with open(path) as source:
        return json.load(source)


def frames_of(project):
    return [frame for group in project['groups'] for frame in group.get('frames', [])]


def change_a_frame(project, rng):
    frame = rng.choice(frames_of(project))
    segments = [s for s in frame['segments'] if s.get('data')]
    if segments and rng.random() < 0.7:
        segment = rng.choice(segments)
        data = bytearray.fromhex(segment['data'])
        data[rng.randrange(len(data))] ^= 1 + rng.randrange(255)
        segment['data'] = data.hex().upper()
    else:
        frame['name'] = (frame['name'][:12] + '_X%d' % rng.randrange(10))[:16]


def pairs(rng):
    """(project, what the module holds or None, how the module is damaged,
    the area the held frames were built for, what, area) for each module."""
    kinds = [KINDS[n % len(KINDS)] for n in range(PAIRS)]
    rng.shuffle(kinds)
    for kind in kinds:
        project = example()
        project['linkType'] = rng.choice(['KORA', 'KORAX'])
        project['parameters']['ttl'] = rng.randrange(1, 255)
        project['groups'][0]['name'] = 'LINE_%d' % rng.randrange(1000)
        what = rng.choice(['all', 'all', 'basic', 'frames'])
        area = rng.choice(['primary', 'primary', 'alternate'])
        held = copy.deepcopy(project)
        built_for = area
        if kind == 'frame':
            change_a_frame(held, rng)
        elif kind == 'basic':
            held['parameters'][rng.choice(['ttl', 'retryLimit', 'connectionNo'])] += 1
        elif kind == 'layout':
            held['linkType'] = 'KORA' if project['linkType'] == 'KORAX' else 'KORAX'
        elif kind == 'area':
            built_for = 'alternate' if area == 'primary' else 'primary'
        yield dict(kind=kind, project=project, held=None if kind == 'never' else held,
                   damaged=kind == 'damaged', built_for=built_for, what=what, area=area)


def expected_change(pair):
    """Whether the module differs, where the kind says it plainly."""
    kind, what = pair['kind'], pair['what']
    if kind == 'same':
        return False
    if kind == 'never':
        return True
    if kind in ('frame', 'area', 'damaged'):
        return what != 'basic'
    if kind == 'basic':
        return what != 'frames'
    return None  # the other link type: either block may tell it


def hold_options(folder, name, pair, slot, rng):
    """kora-sim's --hold options for what the module holds."""
    if pair['held'] is None:
        return []
    source = os.path.join(folder, name + '-held.json')
    with open(source, 'w') as out:
        json.dump(pair['held'], out)
    para = os.path.join(folder, name + '-para.bin')
    frame = os.path.join(folder, name + '-frame.bin')
    built = kit.kora('image', source, '--para', para, '--frame', frame, '--area', pair['built_for'])
    if built.returncode != 0:
        raise RuntimeError('kora image: ' + built.stderr)
    if pair['damaged']:
        with open(frame, 'rb') as block:
            data = bytearray(block.read())
        # Past the header, so that the module answers and the loader refuses it.
        data[rng.randrange(40, len(data))] ^= 0xFF
        with open(frame, 'wb') as block:
            block.write(data)
    kind = 'alternate' if pair['area'] == 'alternate' else 'frames'
    return ['--hold', '%d:para:%s' % (slot, para), '--hold', '%d:%s:%s' % (slot, kind, frame)]


def main():
    if '--hold' not in subprocess.run([os.path.join(kit.BIN, 'kora-sim'), '--help'],
                                      stdout=subprocess.PIPE, universal_newlines=True).stdout:
        print('SKIPPED: this kora-sim cannot hold a block from the start')
        return 77
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20270102
    rng = random.Random(seed)
    folder = tempfile.mkdtemp(prefix='kora-fleet-check-')
    sims = []
    try:
        return run(folder, sims, rng, seed)
    finally:
        for sim in sims:
            sim.stop()
        shutil.rmtree(folder, ignore_errors=True)


def run(folder, sims, rng, seed):
    os.mkdir(os.path.join(folder, 'projects'))
    os.mkdir(os.path.join(folder, 'results'))
    hosts = {}
    for number, pair in enumerate(pairs(rng)):
        name = 'm%02d_%s' % (number, pair['kind'])
        slot = rng.randrange(8)
        sim = kit.Sim(folder, name, hold_options(folder, name, pair, slot, rng))
        sims.append(sim)
        with open(os.path.join(folder, 'projects', name + '.json'), 'w') as out:
            json.dump(pair['project'], out)
        hosts[name] = dict(pair, sim=sim, slot=slot)
    inventory = os.path.join(folder, 'fleet.yml')
    with open(inventory, 'w') as out:
        out.write('fleet:\n  hosts:\n')
        for name, host in sorted(hosts.items()):
            out.write('    %s: {kora_port: "%s", kora_slot: %d, kora_what: %s, kora_area: %s}\n'
                      % (name, host['sim'].link, host['slot'], host['what'], host['area']))
        out.write('  vars:\n    ansible_connection: local\n'
                  '    ansible_python_interpreter: "%s"\n' % sys.executable)
    book = kit.keep_play(folder, 'keep.yml', [
        'project: "projects/{{ inventory_hostname }}.json"', 'what: "{{ kora_what }}"',
        'area: "{{ kora_area }}"'], hosts_pattern='fleet')
    environment = dict(os.environ, ANSIBLE_COLLECTIONS_PATH=kit.COLLECTIONS, ANSIBLE_NOCOLOR='1',
                       ANSIBLE_RETRY_FILES_ENABLED='False', ANSIBLE_FORKS=str(len(hosts)),
                       ANSIBLE_LOCAL_TEMP=os.path.join(folder, 'tmp'),
                       ANSIBLE_REMOTE_TEMP=os.path.join(folder, 'tmp'))

    def play(*options):
        results_dir = os.path.join(folder, 'results')
        for entry in os.listdir(results_dir):
            os.remove(os.path.join(results_dir, entry))
        done = subprocess.run(['ansible-playbook', '-i', inventory, book] + list(options),
                              cwd=folder, env=environment, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, universal_newlines=True, check=False)
        kit.check('Traceback' not in done.stdout, 'a traceback:\n%s' % done.stdout)
        results = {}
        for entry in os.listdir(results_dir):
            with open(os.path.join(results_dir, entry)) as result:
                results[entry[:-len('.json')]] = json.load(result)
        return results

    def writes(sim):
        return len([r for r in sim.requests() if r.startswith('<STX>z2')])

    checked = play('--check', '--diff')
    written_in_check = [name for name, host in hosts.items() if writes(host['sim'])]
    kit.check(not written_in_check, 'check mode wrote to %s' % written_in_check)
    real = play('--diff')
    again = play()
    disagreements = []
    for name, host in sorted(hosts.items()):
        said, did, third = checked.get(name, {}), real.get(name, {}), again.get(name, {})
        problems = []
        for result, run_name in ((said, 'check'), (did, 'real'), (third, 'third')):
            if result.get('failed') or 'changed' not in result:
                problems.append('%s run failed: %s' % (run_name, result.get('msg', result)))
        if said.get('changed') != did.get('changed'):
            problems.append('check said changed=%s, the real run %s'
                            % (said.get('changed'), did.get('changed')))
        if said.get('diff') != did.get('diff'):
            problems.append('check diff %s, real diff %s' % (said.get('diff'), did.get('diff')))
        if said.get('differences') != did.get('differences'):
            problems.append('check differences %s, real %s'
                            % (said.get('differences'), did.get('differences')))
        if bool(did.get('written')) != bool(did.get('changed')):
            problems.append('changed=%s but written=%s' % (did.get('changed'), did.get('written')))
        if bool(writes(host['sim'])) != bool(did.get('changed')):
            problems.append('changed=%s but %d write requests'
                            % (did.get('changed'), writes(host['sim'])))
        expected = expected_change(host)
        if expected is not None and said.get('changed') is not expected:
            problems.append('a module with %s, what %s: changed=%s'
                            % (host['kind'], host['what'], said.get('changed')))
        held = kit.kora('verify', '--port', host['sim'].link, '--slot', str(host['slot']),
                        '--what', host['what'], '--area', host['area'],
                        os.path.join(folder, 'projects', name + '.json'))
        if held.returncode != 0:
            problems.append('after the real run the module differs: %s%s'
                            % (held.stdout, held.stderr))
        if third.get('changed') is not False:
            problems.append('the third run changed=%s' % third.get('changed'))
        if problems:
            disagreements.append('%s (what %s, area %s): %s'
                                 % (name, host['what'], host['area'], '; '.join(problems)))
    for line in disagreements:
        kit.check(False, line)
    if kit.FAILURES:
        print('seed %d' % seed)
        return 1
    print('check mode: %d modules (%s), check, real run and a third run agree'
          % (len(hosts), ', '.join('%d %s' % (sum(1 for h in hosts.values() if h['kind'] == k), k)
                                   for k in KINDS)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
