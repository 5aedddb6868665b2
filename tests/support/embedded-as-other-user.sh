#!/usr/bin/env bash
# Creates and reads a database embedded as the unprivileged user "nobody".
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
cd "$folder/work"
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups env -u FIREBIRD_LOCK HOME=/tmp "$@"; }
as_nobody "$folder/sicomgen" create-database "$folder/work/nobody.fdb"
as_nobody "$folder/sicomgen" demo "$folder/work/demo" --replace | grep -q "Cliente:"
echo "embedded database created and read as nobody"
