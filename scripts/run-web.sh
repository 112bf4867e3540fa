#!/usr/bin/env bash
# Builds the browser build and serves build/web/ on a local port, printing the addresses to
# open: on this machine, and on a phone on the same network. PORT (default 8080) chooses the
# port. Analytics go to a collector given in the page's address (?collector=HOST:PORT), which
# must speak HTTPS with a certificate the browser trusts and allow the page's origin.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build-web.sh
port=${PORT:-8080}
echo "open http://127.0.0.1:$port/ here" >&2
for address in $(hostname -I 2>/dev/null); do
  case "$address" in *:*) ;; *) echo "or http://$address:$port/ on a phone on this network" >&2 ;; esac
done
exec python3 -m http.server "$port" --bind 0.0.0.0 --directory build/web
