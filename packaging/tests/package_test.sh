#!/usr/bin/env bash
# The Debian package end to end, without touching this machine's own
# installation: cpack builds it from the install rules; its contents are
# listed; apt resolves it against this machine (simulated); dpkg installs it
# into a scratch root with an administrative folder of its own; the installed
# programs run from there (zentam-setup writes the autostart entry, the manager
# finds its helper and goes resident); dpkg purges it and nothing is left.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: dpkg installs only as root"
  exit 77
fi
for tool in cpack dpkg dpkg-deb apt-get desktop-file-validate file; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done

work=$(mktemp -d /tmp/nuvrel-package-XXXXXX)
manager=""
cleanup() {
  if [ -n "$manager" ]; then kill -KILL "$manager" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
started=$SECONDS

# --- The package, from the same rules as cmake --install.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not build the package"; }
debs=("$work"/out/nuvrel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single nuvrel_*.deb in $work/out"
deb=${debs[0]}
echo "built $(basename "$deb") ($(stat -c %s "$deb") bytes) in $((SECONDS - started)) s"

# --- What it holds: exactly the programs, the helper, the entry, the icons and the English texts.
sizes=(16 22 24 32 48 64 128 256)
programs=(./usr/bin/Nuvrel95 ./usr/bin/Nuvrelui ./usr/bin/zentam-card ./usr/bin/zentam-setup
          ./usr/libexec/nuvrel/rundll)
icons=()
for size in "${sizes[@]}"; do icons+=("./usr/share/icons/hicolor/${size}x${size}/apps/nuvrel-manager.png"); done
texts=./usr/share/nuvrel/translations/nuvrel_en.qm
expected=$(printf '%s\n' "${programs[@]}" ./usr/share/applications/nuvrel-manager.desktop "${icons[@]}" "$texts" | sort)
dpkg-deb -c "$deb" >"$work/contents"
listed=$(awk '$1 !~ /^d/ {print $6}' "$work/contents" | sort)
[ "$listed" = "$expected" ] ||
  fail "the package's files differ from the expected ones:$(diff <(echo "$expected") <(echo "$listed") || true)"
for program in "${programs[@]}"; do
  grep -Eq "^-rwxr-xr-x root/root .* ${program}\$" "$work/contents" || fail "$program is no executable of root's"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libstdc++6 libc6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = sound ] || fail "Section is not sound"

# --- apt would install it here: its dependencies resolve.
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt cannot install the package"; }
grep -q "^Inst nuvrel " "$work/apt.log" || { cat "$work/apt.log"; fail "apt would not install nuvrel"; }

# --- Installed into a scratch root. Its dpkg database is empty, so the
# libraries (resolved by apt above) are not there to be found.
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status"
before=$(cd "$root" && find . | sort)
dpkg --root="$root" --force-depends --install "$deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg could not install into the scratch root"; }
dpkg --root="$root" --status nuvrel | grep -q "^Status: install ok installed" || fail "dpkg does not list nuvrel as installed"
for path in "${programs[@]}" ./usr/share/applications/nuvrel-manager.desktop "${icons[@]}" "$texts"; do
  [ -f "$root/$path" ] || fail "$path was not installed"
done
desktop-file-validate "$root/usr/share/applications/nuvrel-manager.desktop" ||
  fail "the application entry is not valid"
grep -qx "Categories=AudioVideo;Audio;Mixer;" "$root/usr/share/applications/nuvrel-manager.desktop" ||
  fail "the application entry is not in Audio/Mixer"
for size in "${sizes[@]}"; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/nuvrel-manager.png" | grep -q "PNG image data, $size x $size," ||
    fail "the ${size}x${size} icon is not a PNG of that size"
done
cmp -s "$root/usr/share/icons/hicolor/32x32/apps/nuvrel-manager.png" "$source/manager/resources/MAINICON.png" ||
  fail "the 32x32 icon is not the manager's own MAINICON"

# --- The installed programs on an emulated machine of their own, started
# from a folder without a build, so that only the installed layout can work.
export WINDIR=$work/windows NUVREL_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config HOME=$work/home
unset NUVREL_BIN NUVREL_DEBUG NUVREL_DEBUG_FILE NUVREL_MSGBOX
mkdir -p "$HOME"
cd "$work"
"$root/usr/bin/zentam-setup" >"$work/setup.log" 2>&1 || { cat "$work/setup.log"; fail "the installed zentam-setup failed"; }
entries=("$XDG_CONFIG_HOME"/autostart/nuvrel-manager-*.desktop)
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "zentam-setup wrote no autostart entry"
grep -qxF "TryExec=$root/usr/bin/Nuvrel95" "${entries[0]}" || fail "the autostart entry does not start the installed manager"
grep -qxF "Exec=env \"WINDIR=$WINDIR\" \"$root/usr/bin/Nuvrel95\"" "${entries[0]}" ||
  fail "the autostart entry does not start the manager on this machine: $(cat "${entries[0]}")"

# The manager asks the driver for its state through rundll before it goes
# resident: the tray icon shows that it found the installed helper.
QT_QPA_PLATFORM=offscreen NUVREL_MSGBOX=auto NUVREL_DEBUG=+shell,+msgbox NUVREL_DEBUG_FILE=$work/trace \
  "$root/usr/bin/Nuvrel95" >"$work/manager.log" 2>&1 &
manager=$!
for _ in $(seq 300); do  # a bounded poll of up to 30 s
  grep -q "tray-add" "$work/trace" 2>/dev/null && break
  kill -0 "$manager" 2>/dev/null || break
  sleep 0.1
done
grep -q "tray-add" "$work/trace" 2>/dev/null ||
  { cat "$work/trace" "$work/manager.log" 2>/dev/null; fail "the installed manager did not go resident"; }
started_rundll=$(grep -o 'exec file="rundll.exe".* result=[0-9]*' "$work/trace" | head -1)
[ "${started_rundll##*result=}" -gt 32 ] 2>/dev/null || fail "rundll was not started: ${started_rundll:-no start in the trace}"
! grep -q "MessageBoxA" "$work/trace" || { cat "$work/trace"; fail "the installed manager showed a message box"; }
kill -KILL "$manager"
wait "$manager" 2>/dev/null || true
manager=""
cd /

# --- Removed and purged: the scratch root is as it was, and dpkg knows nothing of it.
dpkg --root="$root" --purge nuvrel >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not remove the package"; }
after=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sort)
expected_after=$(echo "$before" | grep -v '^./var/lib/dpkg')
[ "$after" = "$expected_after" ] ||
  fail "the removal left files behind:$(diff <(echo "$expected_after") <(echo "$after") || true)"
if dpkg --root="$root" --status nuvrel >/dev/null 2>&1; then fail "dpkg still knows nuvrel after the purge"; fi
if compgen -G "$admin/info/nuvrel.*" >/dev/null; then fail "dpkg kept files of nuvrel: $(ls "$admin"/info/nuvrel.*)"; fi

echo "package checked in $((SECONDS - started)) s"
