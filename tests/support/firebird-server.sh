#!/usr/bin/env bash
# Starts a private Firebird server for tests: its own configuration, security
# database and lock folder under ROOT, listening on 127.0.0.1:PORT only, with
# the suite's user (USER/PASSWORD). Prints the server's process id.
# Usage: firebird-server.sh ROOT PORT USER PASSWORD
set -euo pipefail
root=$1 port=$2 user=$3 password=$4
dist=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$dist" ] || dist=$(dirname "$(dirname "$(readlink -f "$(command -v isql-fb)")")")/lib/firebird/3.0

rm -rf "$root"
mkdir -p "$root/lock"
for entry in firebird.msg plugins lib UDF plugins.conf; do
  [ -e "$dist/$entry" ] && ln -s "$(readlink -f "$dist/$entry")" "$root/$entry"
done
# The character sets module is refused when it resolves outside the root: copy it.
mkdir -p "$root/intl"
cp "$(readlink -f "$dist/intl/libfbintl.so")" "$root/intl/libfbintl.so"
cp "$(readlink -f "$dist/intl/fbintl.conf")" "$root/intl/fbintl.conf"
cat > "$root/firebird.conf" <<CONF
SecurityDatabase = $root/security3.fdb
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
CONF
cat > "$root/databases.conf" <<CONF
security.db = $root/security3.fdb
CONF
# A fresh security database holding only the suite's user.
export FIREBIRD=$root FIREBIRD_LOCK=$root/lock
printf "create database '%s' user 'SYSDBA';\ncreate user %s password '%s';\ncommit;\n" \
  "$root/security3.fdb" "$user" "$password" | isql-fb -q >/dev/null
nohup /usr/sbin/firebird > "$root/server.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "$pid"
    exit 0
  fi
  sleep 0.1
done
echo "Firebird server did not start; see $root/server.log" >&2
kill "$pid" 2>/dev/null || true
exit 1
