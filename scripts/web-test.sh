#!/usr/bin/env bash
# Plays the browser build (build/web, made by scripts/build-web.sh) in Debian's headless
# Chromium with touch events against the local collector (tools/webtest/browser_test.mjs).
# Takes the collector executable of a desktop build; pictures go to build/web-test/.
# Installs Chromium and the test driver (puppeteer-core from npm, no browser download).
set -euo pipefail
cd "$(dirname "$0")/.."
collector=${1:?usage: scripts/web-test.sh PATH-TO-crowdrunner-collector}

missing=()
for p in chromium openssl; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

(cd tools/webtest && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
node tools/webtest/browser_test.mjs --web build/web --collector "$collector" --source . \
  --out build/web-test
