#!/usr/bin/env bash
# Creates and reads a database embedded as the unprivileged user "nobody", and
# checks the lock folder of its own it gets when the shared one is closed to it.
# Nobody may not be allowed into the checkout (a clone under /root): the program
# is copied to a folder of the test's own and run from there.
set -euo pipefail
sicomgen=$1
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "not root: this user already is not root"; exec "$sicomgen" create-database "$(mktemp -d)/t.fdb"
fi
mkdir -p /tmp/firebird            # the shared lock folder, as root's runs leave it
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
chmod 755 "$folder"
install -m 755 "$sicomgen" "$folder/sicomgen"
mkdir -m 777 "$folder/work"
mkdir -m 1777 "$folder/tmp"
cd "$folder/work"
as_nobody() {
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -u FIREBIRD_LOCK -u XDG_RUNTIME_DIR HOME=/tmp TMPDIR="$folder/tmp" "$@"
}
as_nobody "$folder/sicomgen" create-database "$folder/work/nobody.fdb"
as_nobody "$folder/sicomgen" demo "$folder/work/demo" --replace | grep -q "Cliente:"
echo "embedded database created and read as nobody"

if as_nobody test -w /tmp/firebird; then
  echo "the shared lock folder is open to nobody: no folder of its own to check"
  exit 0
fi
lock=sicom-firebird-lock-65534
fail() { echo "$*" >&2; exit 1; }
[ "$(stat -c %a:%U "$folder/tmp/$lock")" = 700:nobody ] || fail "lock folder: $(stat -c %a:%U "$folder/tmp/$lock")"

# In the session's runtime folder when there is one.
install -d -m 700 -o nobody "$folder/run"
as_nobody XDG_RUNTIME_DIR="$folder/run" "$folder/sicomgen" create-database "$folder/work/run.fdb"
[ -d "$folder/run/$lock" ] || fail "no lock folder in the runtime folder"

# A link another user planted where the folder goes is refused, and nothing is created.
mkdir -m 1777 "$folder/planted" "$folder/target"
ln -s "$folder/target" "$folder/planted/$lock"
status=0
as_nobody TMPDIR="$folder/planted" "$folder/sicomgen" create-database "$folder/work/planted.fdb" 2>"$folder/err" || status=$?
[ "$status" -eq 2 ] || fail "planted link: exit status $status"
grep -q "link simbólico" "$folder/err" || fail "planted link: $(cat "$folder/err")"
[ ! -e "$folder/work/planted.fdb" ] || fail "planted link: the database was created"
echo "the lock folder of its own is private, and a planted link is refused"
