#!/usr/bin/env bash
# Creates and reads a database embedded as the unprivileged user "nobody".
set -euo pipefail
sicomgen=$1
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "not root: this user already is not root"; exec "$sicomgen" create-database "$(mktemp -d)/t.fdb"
fi
mkdir -p /tmp/firebird            # the shared lock folder, as root's runs leave it
folder=$(mktemp -d)
chmod 777 "$folder"
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups env -u FIREBIRD_LOCK HOME=/tmp "$@"; }
as_nobody "$sicomgen" create-database "$folder/nobody.fdb"
as_nobody "$sicomgen" demo "$folder/demo" --replace | grep -q "Cliente:"
rm -rf "$folder"
echo "embedded database created and read as nobody"
