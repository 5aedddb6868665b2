#!/usr/bin/env bash
# The main job: sets up and builds the project, then runs a monthly generation.
# With no argument it builds the demo installation in ./demo-sicom (an invented
# municipality) and generates its January delivery, its planning instruments and
# its programme inclusions; with the path of a real
# qoma.ini it generates for that installation (its remembered choices, or
# those given after the path, e.g. --month 02 --entity 1 --out /tmp/sicom).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

if [ $# -ge 1 ]; then
  ini=$1
  shift
  exec build/cli/sicomgen generate --ini "$ini" "$@"
fi

build/cli/sicomgen demo demo-sicom --replace
build/cli/sicomgen generate --ini demo-sicom/qoma.ini --type monthly --month 01 --entity 1 \
  --municipality 1338 --out "$PWD/demo-sicom/SICOM/" --no-zip || [ $? -eq 1 ] # 1: files written, the log lists problems
build/cli/sicomgen generate --ini demo-sicom/qoma.ini --type planning --entity 1 \
  --municipality 1338 --out "$PWD/demo-sicom/SICOM/" --no-zip || [ $? -eq 1 ]
build/cli/sicomgen generate --ini demo-sicom/qoma.ini --type inclusion --entity 1 \
  --municipality 1338 --out "$PWD/demo-sicom/SICOM/" --no-zip || [ $? -eq 1 ]
