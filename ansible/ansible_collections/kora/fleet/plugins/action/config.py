# -*- coding: utf-8 -*-
# Copyright: The Kora Editor developers
# The project of kora.fleet.config lives on the controller; the line, and so
# kora, on the host that runs the module. The project goes there first.

from __future__ import absolute_import, division, print_function

__metaclass__ = type

from ansible.errors import AnsibleError
from ansible.module_utils.common.text.converters import to_text
from ansible.plugins.action import ActionBase


class ActionModule(ActionBase):

    TRANSFERS_FILES = True

    def run(self, tmp=None, task_vars=None):
        if task_vars is None:
            task_vars = dict()
        result = super(ActionModule, self).run(tmp, task_vars)
        del tmp
        project = self._task.args.get('project')
        if not project:
            result.update(failed=True, msg='missing required arguments: project')
            return result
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
            arguments['project'] = remote
            result.update(self._execute_module(module_name='kora.fleet.config',
                                               module_args=arguments, task_vars=task_vars))
            if 'diff' in result:
                result['diff']['after_header'] = project
        finally:
            self._remove_tmp_path(self._connection._shell.tmpdir)
        return result
