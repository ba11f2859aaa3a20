# -*- coding: utf-8 -*-
# Copyright: The Kora Editor developers
# The project of kora.fleet.config lives on the controller; the line, and so
# kora, on the host that runs the module. The project goes there first. A
# backup comes back to the controller and is saved before anything is
# written: the module reads it and stops, and is run again to write.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import base64
import os
import tempfile
import time

from ansible.errors import AnsibleError
from ansible.module_utils.common.text.converters import to_text
from ansible.plugins.action import ActionBase


class ActionModule(ActionBase):

    TRANSFERS_FILES = True

    def backup_file(self, task_vars):
        """Where the backup goes on the controller, as the network modules
        place theirs: backup_options' dir_path and filename, by default the
        backup folder beside the playbook and the host's name and the time."""
        options = self._task.args.get('backup_options') or {}
        folder = options.get('dir_path')
        base = task_vars.get('playbook_dir') or self._loader.get_basedir()
        if not folder:
            folder = os.path.join(base, 'backup')
        elif not os.path.isabs(folder):
            folder = os.path.join(base, folder)
        name = options.get('filename')
        if not name:
            stamp = time.strftime('%Y-%m-%d@%H:%M:%S', time.localtime())
            name = '%s_config.%s.kor' % (task_vars.get('inventory_hostname', 'host'), stamp)
        return os.path.join(folder, name)

    @staticmethod
    def save_backup(path, encoded):
        """Writes the backup whole or not at all; the reason when it cannot."""
        staged = None
        try:
            content = base64.b64decode(encoded)
            folder = os.path.dirname(path)
            # Hosts back up at once: the folder may appear meanwhile, and each
            # stages its copy under a name of its own.
            if not os.path.isdir(folder):
                try:
                    os.makedirs(folder)
                except OSError:
                    if not os.path.isdir(folder):
                        raise
            handle, staged = tempfile.mkstemp(dir=folder, prefix=os.path.basename(path) + '.')
            with os.fdopen(handle, 'wb') as out:
                out.write(content)
                out.flush()
                os.fsync(out.fileno())
            os.chmod(staged, 0o644)
            os.rename(staged, path)
            staged = None
        except (OSError, IOError, ValueError, TypeError) as error:
            return to_text(error)
        finally:
            if staged is not None and os.path.exists(staged):
                os.unlink(staged)
        return None

    def run(self, tmp=None, task_vars=None):
        if task_vars is None:
            task_vars = dict()
        result = super(ActionModule, self).run(tmp, task_vars)
        del tmp
        project = self._task.args.get('project') or self._task.args.get('src')
        if not project:
            result.update(failed=True, msg='missing required arguments: project')
            return result
        remote = None
        try:
            try:
                local = self._loader.get_real_file(self._find_needle('files', project))
            except AnsibleError as error:
                result.update(failed=True, msg=to_text(error))
                return result
            if not self._connection._shell.tmpdir:
                self._make_tmp_path()
            # kora tells .kor from .json by the name's ending.
            name = 'project.json' if local.lower().endswith('.json') else 'project.kor'
            remote = self._connection._shell.join_path(self._connection._shell.tmpdir, name)
            self._transfer_file(local, remote)
            self._fixup_perms2((self._connection._shell.tmpdir, remote))
            arguments = self._task.args.copy()
            arguments.pop('src', None)
            arguments['project'] = remote
            answer = self._execute_module(module_name='kora.fleet.config',
                                          module_args=arguments, task_vars=task_vars)
            if answer.pop('backup_pending', False):
                answer = self.write_after_backup(answer, arguments, task_vars)
            result.update(answer)
            # The user knows the project by the name given, not by its copy.
            if isinstance(result.get('msg'), str):
                result['msg'] = result['msg'].replace(remote, project)
            if 'diff' in result:
                result['diff']['after_header'] = project
        finally:
            self._remove_tmp_path(self._connection._shell.tmpdir)
        return result

    def write_after_backup(self, answer, arguments, task_vars):
        held = answer.pop('__backup__', None)
        note = answer.pop('backup_note', None)
        notes = []
        if held is not None:
            path = self.backup_file(task_vars)
            failure = self.save_backup(path, held)
            if failure:
                answer.update(failed=True, changed=False,
                              msg='the backup could not be saved to %s, so nothing was written: %s'
                              % (path, failure))
                return answer
            answer['backup_path'] = path
        elif note:
            notes.append(note)
        arguments = dict(arguments, backup=False)
        arguments.pop('backup_options', None)
        written = self._execute_module(module_name='kora.fleet.config', module_args=arguments,
                                       task_vars=task_vars)
        # What the module differed in before the write, and its diff, are
        # those the backup's run found.
        for key in ('differences', 'diff'):
            if key in answer:
                written[key] = answer[key]
        if 'backup_path' in answer:
            written['backup_path'] = answer['backup_path']
        if notes:
            written['msg'] = '; '.join(notes + ([written['msg']] if written.get('msg') else []))
        written['changed'] = written.get('changed') or bool(written.get('written'))
        return written
