#!/usr/bin/env bash
# Builds the Debian package, checks it, unpacks it into a scratch root with
# dpkg -x and uses the programs and files from there.
#   package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2

# A package of programs built with the sanitizers is no package to ship.
if [ "${KORA_SANITIZED:-}" = 1 ]; then
  echo "SKIPPED: a sanitizer build is not packaged (its programs need the sanitizer runtime)"
  exit 77
fi

tools=(cpack dpkg-deb dpkg-shlibdeps dpkg-query lintian appstreamcli desktop-file-validate
  update-desktop-database update-mime-database gio man)
missing=()
for tool in "${tools[@]}"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
completion=/usr/share/bash-completion/bash_completion
[ -f "$completion" ] || missing+=(bash-completion)
if [ ${#missing[@]} -gt 0 ]; then
  exec "$(dirname "$0")/../../scripts/missing-tool" "the package test needs ${missing[*]}"
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$tmp/cpack.log")"
deb=$(ls "$tmp"/out/*.deb)

# A package built without DEBEMAIL is for local use, its maintainer's address
# on localhost; one to publish names its maintainer.
suppress=()
if grep -q '@localhost>$' <<<"$(dpkg-deb -f "$deb" Maintainer)"; then
  suppress=(--suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog)
fi
lintian --fail-on error "${suppress[@]}" "$deb" >"$tmp/lintian.log" 2>&1 ||
  fail "lintian reports errors: $(cat "$tmp/lintian.log")"
# Built hardened; the legacy spellings are overridden with their reason.
lintian -I "${suppress[@]}" "$deb" >"$tmp/lintian-info.log" 2>&1 || true
tags='hardening-no-|spelling-error-in-binary (occured|maxium) '
if grep -E "$tags" "$tmp/lintian-info.log"; then
  fail "lintian -I: $(grep -E "$tags" "$tmp/lintian-info.log")"
fi

# Nothing names a domain the project does not own: the home page, the
# AppStream id and the screenshot are the packager's to set.
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
homepage=$(cache KORA_HOMEPAGE)
[ "$(dpkg-deb -f "$deb" Homepage)" = "$homepage" ] ||
  fail "Homepage is '$(dpkg-deb -f "$deb" Homepage)', not '$homepage'"
grep -q koraeditor <<<"$(dpkg-deb -f "$deb")$(dpkg-deb -c "$deb")" &&
  fail "the package names koraeditor, a domain nobody here owns"
grep -q 'fonts-nanum | fonts-noto-cjk' <<<"$(dpkg-deb -f "$deb" Depends)" ||
  fail "no Hangul font in Depends: $(dpkg-deb -f "$deb" Depends)"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in usr/bin/kora usr/bin/kora-editor usr/bin/kora-sim \
  'usr/share/applications/[^/]+\.desktop' usr/share/mime/packages/kora-editor.xml \
  'usr/share/metainfo/[^/]+\.metainfo\.xml' \
  usr/share/icons/hicolor/{32x32,64x64,128x128}/apps/kora-editor.png \
  usr/share/man/man1/{kora,kora-editor,kora-sim}.1.gz \
  usr/share/bash-completion/completions/{kora,kora-editor,kora-sim} \
  usr/share/doc/kora-editor/copyright usr/share/doc/kora-editor/examples/plant.kor \
  usr/share/doc/kora-editor/README.md usr/share/doc/kora-editor/examples/plan.json \
  usr/share/doc/kora-editor/manual/{en,ko}/index.html usr/share/doc/kora-editor/manual/manual.css \
  usr/share/lintian/overrides/kora-editor \
  usr/share/ansible/collections/ansible_collections/kora/fleet/{galaxy.yml,README.md,meta/runtime.yml} \
  usr/share/ansible/collections/ansible_collections/kora/fleet/plugins/{modules/config.py,modules/config_info.py,action/config.py,module_utils/kora.py,doc_fragments/line.py}; do
  grep -Eq "^\./$path\$" <<<"$contents" || fail "the package lacks $path"
done

grep -q '/kora/fleet/tests/' <<<"$contents" && fail "the package ships the collection's tests"

# Every dependency, as dpkg-shlibdeps wrote it, is met on this machine.
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "the package has no Depends"
IFS=',' read -ra items <<<"$depends"
for item in "${items[@]}"; do
  met=no
  IFS='|' read -ra choices <<<"$item"
  for choice in "${choices[@]}"; do
    read -r name relation wanted <<<"${choice//[()]/ }"
    status=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null) || continue
    [[ $status == "install ok installed "* ]] || continue
    if [ -n "${relation:-}" ] && ! dpkg --compare-versions "${status##* }" "$relation" "$wanted"; then
      continue
    fi
    met=yes
    break
  done
  [ $met = yes ] || fail "dependency not met here: $item"
done

root=$tmp/root
dpkg -x "$deb" "$root"
bin=$root/usr/bin
share=$root/usr/share
# The manual lies where Help / Manual looks for it beside the program.
for lang in en ko; do
  grep -q "<html lang=\"$lang\">" "$share/doc/kora-editor/manual/$lang/index.html" ||
    fail "the $lang manual is not an HTML page in its language"
done
grep -rq koraeditor "$share/metainfo" "$share/applications" && fail "the AppStream data names koraeditor"
for program in kora kora-sim kora-editor; do
  got=$(QT_QPA_PLATFORM=offscreen "$bin/$program" --version 2>/dev/null)
  [ "$got" = "$program $version" ] || fail "$program --version says '$got'"
done
info=$("$bin/kora" info "$share/doc/kora-editor/examples/plant.kor") || fail "kora info failed"
grep -q '^LINK : KORAX$' <<<"$info" || fail "kora info: $info"
grep -q '^Group "CONVEYOR"$' <<<"$info" || fail "kora info: $info"

# Ansible finds the collection where the package puts it.
if command -v ansible-doc >/dev/null; then
  for module in config config_info; do
    ANSIBLE_COLLECTIONS_PATH=$share/ansible/collections ansible-doc -t module \
      "kora.fleet.$module" >/dev/null 2>"$tmp/ansible-doc.log" ||
      fail "ansible-doc kora.fleet.$module: $(cat "$tmp/ansible-doc.log")"
  done
fi

# The AppStream data, with the desktop entry that it launches; the entry
# opens the project type.
appstreamcli validate-tree --no-net "$root" >"$tmp/appstream.log" 2>&1 ||
  fail "$(cat "$tmp/appstream.log")"
desktop-file-validate "$share"/applications/*.desktop || fail "desktop entry"
update-desktop-database "$share/applications"
grep -Eq '^application/x-kora-project=[^;]+\.desktop;$' "$share/applications/mimeinfo.cache" ||
  fail "no desktop entry opens application/x-kora-project"
for page in "$share"/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

# The project type is found by the name and, without one, by the PARA block's
# name in both layouts.
update-mime-database "$share/mime" 2>/dev/null
echo '{"linkType": "KORA", "groups": []}' >"$tmp/kora.json"
"$bin/kora" import "$tmp/kora.json" -o "$tmp/kora-layout"
cp "$share/doc/kora-editor/examples/plant.kor" "$tmp/korax-layout"
cp "$tmp/kora-layout" "$tmp/UPPER.KOR"
head -c 64 /dev/zero >"$tmp/zeros.kor.bak"
for file in kora-layout korax-layout UPPER.KOR zeros.kor.bak; do
  type=$(XDG_DATA_HOME=$tmp/none XDG_DATA_DIRS=$share gio info -a standard::content-type \
    "$tmp/$file" | sed -n 's/.*standard::content-type: //p')
  expected=application/x-kora-project
  [ "$file" = zeros.kor.bak ] && expected=application/octet-stream
  [ "$type" = "$expected" ] || fail "$file is $type"
done

# bash completion: commands, a command's options and values, project files.
mkdir "$tmp/files" && touch "$tmp/files/"{a.kor,B.KOR,c.json,d.txt}
complete_line() {
  (cd "$tmp/files" && bash -c '
    source "$1"; source "$2"
    COMP_LINE=$3; COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"$COMP_LINE"; [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _kora; printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ \
    "$completion" "$share/bash-completion/completions/kora" "$1")
}
while IFS='|' read -r line expected; do
  got=$(complete_line "$line")
  # Devices present on this machine come before the COM names.
  [[ $line == *--port* ]] && got=$(tr ' ' '\n' <<<"$got" | grep -v -e '^/dev/' -e '^$' | tr '\n' ' ')
  [ "$got" = "$expected" ] || fail "completing '$line' gives '$got', not '$expected'"
done <<'CASES'
kora |--help --version check deploy diff dissector emulate export help image import info learn match partner read remote report verify watch write 
kora re|read remote report 
kora write --|--area --cpu --help --json --lock-timeout --port --quiet --slot --trace --verify --what 
kora write --what=fr|frames 
kora help ex|export 
kora write --what |all basic frames 
kora remote |read write 
kora remote write --e|--emergency 
kora info |B.KOR a.kor c.json 
kora export a.kor -o |c.json 
kora deploy |c.json 
kora deploy --|--help --json --lock-timeout --verify 
kora write --port |COM1 COM2 COM3 COM4 
kora match a.kor --|--answer-within --direction --file --group --group-port --help --hex --json --pcap --summary --text 
kora watch a.kor --|--answer-within --count --duration --every --filter --group-port --help --interface --json --write 
kora emulate a.kor --fault |corrupt delay: drop: 
kora partner a.kor --frame | 
kora match a.kor --direction |receive send 
kora dissector a.kor --port |tcp: udp: 
CASES
echo "package $(basename "$deb") checked"
