#!/usr/bin/env bash
# Tests of the collection kora.fleet with the Ansible that Debian ships.
#   collection_test.sh units|sanity|playbook|check-mode COLLECTION_DIR [BIN_DIR]
set -euo pipefail
kind=$1
collection=$(cd "$2" && pwd)

# The Python that Ansible runs on, which has its modules.
playbook=$(command -v ansible-playbook || true)
if [ -z "$playbook" ]; then
  exec "$(dirname "$0")/../../scripts/missing-tool" "ansible-core is not installed"
fi
python=$(sed -n '1s/^#! *//p' "$playbook" | awk '{print $1}')
[ -x "$python" ] || python=/usr/bin/python3

case $kind in
  units)
    exec "$python" "$collection/tests/unit/plugins/modules/test_config.py" -v
    ;;
  sanity)
    if ! command -v ansible-test >/dev/null || ! command -v git >/dev/null; then
      exec "$(dirname "$0")/../../scripts/missing-tool" "ansible-test or git is missing"
    fi
    # ansible-test wants the collection at ansible_collections/NAMESPACE/NAME,
    # under version control.
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    tree=$tmp/ansible_collections/kora/fleet
    mkdir -p "$(dirname "$tree")"
    cp -r "$collection" "$tree"
    rm -rf "$tree/tests/output"
    find "$tree" -name __pycache__ -prune -exec rm -rf {} +
    (cd "$tree" && git init -q && git add -A)
    # The tests that need no packages from the network (the others install
    # theirs into a virtual environment with pip).
    offline=(action-plugin-docs compile empty-init future-import-boilerplate ignores
      line-endings metaclass-boilerplate no-assert no-basestring no-dict-iteritems
      no-dict-iterkeys no-dict-itervalues no-get-exception no-illegal-filenames
      no-main-display no-smart-quotes no-unicode-literals replace-urlopen shebang symlinks
      use-argspec-type-path use-compat-six)
    command -v shellcheck >/dev/null && offline+=(shellcheck)
    version=$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
    args=()
    for test in "${offline[@]}"; do args+=(--test "$test"); done
    (cd "$tree" && ansible-test sanity --local --python "$version" --color no "${args[@]}")
    # The documentation of each module parses, as ansible-doc shows it.
    for module in config config_info; do
      ANSIBLE_COLLECTIONS_PATH=$tmp ansible-doc -t module "kora.fleet.$module" >"$tmp/doc.txt" ||
        { echo "FAIL: ansible-doc kora.fleet.$module"; exit 1; }
      grep -q "kora.fleet.$module" "$tmp/doc.txt" || { echo "FAIL: ansible-doc kora.fleet.$module"; exit 1; }
    done
    ANSIBLE_COLLECTIONS_PATH=$tmp ansible-doc -t module kora.fleet.config >"$tmp/doc.txt"
    for option in backup backup_options dir_path filename state src; do
      grep -q -- "$option" "$tmp/doc.txt" || { echo "FAIL: ansible-doc shows no $option"; exit 1; }
    done
    echo "sanity: ${offline[*]}; ansible-doc of both modules"
    ;;
  playbook)
    # kora.fleet with ansible-playbook against kora-sim.
    exec "$python" "$(dirname "$0")/playbook_test.py" "$(cd "$collection/../../.." && pwd)" "$3"
    ;;
  check-mode)
    # Check mode against the real run over many kora-sim modules.
    exec "$python" "$(dirname "$0")/check_mode_test.py" "$(cd "$collection/../../.." && pwd)" "$3"
    ;;
  *)
    echo "usage: $0 units|sanity|playbook|check-mode COLLECTION_DIR [BIN_DIR]" >&2
    exit 2
    ;;
esac
