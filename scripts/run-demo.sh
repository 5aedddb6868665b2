#!/usr/bin/env bash
# The main job: sets up and builds the project, then runs a monthly generation.
# With no argument it builds the demo installation in ./demo-sicom (an invented
# municipality) and generates its January delivery; with the path of a real
# qoma.ini it generates for that installation (its remembered choices, or
# those given after the path, e.g. --mes 02 --entidade 1 --pasta /tmp/sicom).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

if [ $# -ge 1 ]; then
  ini=$1
  shift
  exec build/cli/sicomgen generate --ini "$ini" "$@"
fi

build/cli/sicomgen demo demo-sicom --replace
exec build/cli/sicomgen generate --ini demo-sicom/qoma.ini --tipo mensal --mes 01 --entidade 1 \
  --municipio "1338 - ABADIA DOS DOURADOS" --pasta "$PWD/demo-sicom/SICOM/" --sem-zip
