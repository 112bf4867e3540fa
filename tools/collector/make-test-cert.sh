#!/usr/bin/env bash
# Makes a self-signed certificate for 127.0.0.1 and localhost, valid for two days, for the local
# collector and the tests that talk to it: DIR/cert.pem and DIR/key.pem.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
dir=$1
mkdir -p "$dir"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! openssl req -x509 -newkey rsa:2048 -nodes -keyout "$dir/key.pem" -out "$dir/cert.pem" \
    -days 2 -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
    >"$log" 2>&1; then
  cat "$log" >&2
  echo "$0: openssl could not make the certificate" >&2
  exit 1
fi
echo "$dir/cert.pem"
echo "$dir/key.pem"
