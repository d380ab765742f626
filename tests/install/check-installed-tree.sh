#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a desktop finds
# there: the program, its menu entry, every size of its icon, the
# software-centre listing, the manual page and the interface texts, each
# checked with the desktop's own tools; then starts the installed program
# from the menu entry's Exec line, in another folder with a fresh home, in
# Chinese and in English, and ends it the way a logout does.
#
#   check-installed-tree.sh BUILD_DIR SOURCE_DIR VERSION APPSTREAM_ID
set -uo pipefail
build=$1 source=$2 version=$3 appstream_id=$4

work=$(mktemp -d)
running=""
cleanup() {
  [ -n "$running" ] && kill -KILL "$running" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

root=$work/root
if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  fail "cmake --install failed"
  exit 1
fi

# Nothing outside the prefix, and only the program, the program that checks
# a speech model apart from it, and their shared data in it.
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
model_check=./libexec/lunavek/lunavek-model-check
stray=$(cd "$root/usr" && find . -type f ! -path './bin/*' ! -path './share/*' ! -path "$model_check")
[ -z "$stray" ] || fail "installed outside bin/ and share/: $stray"
if [ -x "$root/usr/$model_check" ] && file -b "$root/usr/$model_check" | grep -q '^ELF .*executable'; then :; else
  fail "no executable model check at usr/$model_check"
fi

program=$root/usr/bin/lunavek
if [ -x "$program" ] && file -b "$program" | grep -q '^ELF .*executable'; then :; else
  fail "no executable program at usr/bin/lunavek"
fi

desktop=$root/usr/share/applications/lunavek.desktop
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate rejects lunavek.desktop"
  entry() { sed -n "s/^$1=//p" "$desktop"; }
  [ "$(entry Icon)" = lunavek ] || fail "the menu entry's icon is '$(entry Icon)', not the installed lunavek"
  [ -x "$root/usr/bin/$(entry Exec | cut -d' ' -f1)" ] || fail "the menu entry runs '$(entry Exec)', which is not installed"
else
  fail "no menu entry at usr/share/applications/lunavek.desktop"
fi

icons=$root/usr/share/icons/hicolor
for size in 16 22 24 32 48 64 128 256 512; do
  png=$icons/${size}x${size}/apps/lunavek.png
  if [ ! -f "$png" ]; then
    fail "no $size px icon"
  elif ! file -b "$png" | grep -q "^PNG image data, $size x $size,"; then
    fail "the $size px icon is $(file -b "$png")"
  fi
done
file -b "$icons/scalable/apps/lunavek.svg" 2>/dev/null | grep -q '^SVG' || fail "no scalable icon"

metainfo=$root/usr/share/metainfo/$appstream_id.metainfo.xml
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" >&2 || fail "appstreamcli validate rejects the metainfo"
  # The listing together with the menu entry and icons it names.
  appstreamcli validate-tree --no-net "$root" >&2 || fail "appstreamcli validate-tree rejects the installed tree"
  grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$metainfo" ||
    fail "the metainfo names no release $version with its date"
  grep -q '<launchable type="desktop-id">lunavek.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch lunavek.desktop"
else
  fail "no metainfo at usr/share/metainfo/$appstream_id.metainfo.xml"
fi

manual=$root/usr/share/man/man1/lunavek.1.gz
if [ -f "$manual" ]; then
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" >"$work/man.txt" 2>"$work/man.err"
  [ -s "$work/man.err" ] && { cat "$work/man.err" >&2; fail "the manual page has faults"; }
  for section in NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT; do
    grep -q "^$section" "$work/man.txt" || fail "the manual page has no $section"
  done
  grep -q 'SpeechModels/zh-CN' "$work/man.txt" || fail "the manual page does not say where the speech model goes"
else
  fail "no manual page at usr/share/man/man1/lunavek.1.gz"
fi

# The English tables are compiled into the program as resources; their file
# names are kept in it as UTF-16.
for table in "$source"/src/resources/translations/*.ts; do
  name=$(basename "$table" .ts).qm
  pattern=$(printf '%s' "$name" | sed 's/./\\x00&/g; s/\\x00\./\\x00\\./g')
  LC_ALL=C grep -q -a -P "$pattern" "$program" 2>/dev/null || fail "the installed program lacks the English table $name"
done

# Starts the installed program as the menu entry does, and ends it with
# SIGTERM once it has opened its library. In Chinese it loads Qt's own
# Chinese table, in English it does not.
start_installed() {
  local language=$1 chinese=$2
  local home=$work/home-$language elsewhere=$work/elsewhere-$language runtime=$work/run-$language
  mkdir -p "$home" "$elsewhere"
  mkdir -m 700 "$runtime"
  local command
  command=$(sed -n 's/^Exec=//p' "$desktop")
  (
    cd "$elsewhere" || exit 1
    exec env -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$home" XDG_RUNTIME_DIR="$runtime" LANG=C.UTF-8 \
      LANGUAGE="$language" QT_QPA_PLATFORM=offscreen \
      ${DBUS_SESSION_BUS_ADDRESS:+DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"} $command
  ) >"$work/out-$language" 2>"$work/err-$language" &
  running=$!
  local library=$home/.local/share/Lunavek/Lunavek.sqlite waited=0
  until [ -f "$library" ] || ! kill -0 "$running" 2>/dev/null || [ $waited -ge 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if ! kill -0 "$running" 2>/dev/null; then
    wait "$running"
    fail "$language: the installed program ended by itself (status $?): $(cat "$work/err-$language")"
    running=""
    return
  fi
  [ -f "$library" ] || fail "$language: no library in the fresh home after a minute"
  if grep -q 'qtbase_zh_CN\.qm' "/proc/$running/maps"; then
    [ "$chinese" = yes ] || fail "$language: the interface is in Chinese"
  else
    [ "$chinese" = no ] || fail "$language: the interface is not in Chinese"
  fi
  kill -TERM "$running"
  waited=0
  while kill -0 "$running" 2>/dev/null && [ $waited -lt 300 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$running" 2>/dev/null; then
    fail "$language: the installed program kept running after SIGTERM"
  else
    wait "$running"
    local status=$?
    [ $status -eq 0 ] || fail "$language: the installed program left with status $status: $(cat "$work/err-$language")"
  fi
  running=""
  [ -z "$(ls -A "$elsewhere")" ] || fail "$language: the program wrote into the folder it was started from"
}

if [ -f "$desktop" ]; then
  before=$(cd "$root" && find . | sort)
  start_installed zh_CN yes
  start_installed en_US no
  [ "$(cd "$root" && find . | sort)" = "$before" ] || fail "the program wrote into the installed tree"
fi

if [ $failures -gt 0 ]; then
  echo "$failures fault(s) in the installed tree" >&2
  exit 1
fi
echo "The installed tree is complete and the installed program starts in both languages."
