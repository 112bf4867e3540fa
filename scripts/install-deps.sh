#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the tools need.
# Does nothing when every package is already there, so repeated runs stay fast.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang-tidy curl jq
  libsqlite3-dev libfmt-dev nlohmann-json3-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev uuid-dev libpugixml-dev libcpp-httplib-dev libssl-dev openssl
  libsdl2-dev libgl1-mesa-dri libepoxy-dev libimgui-dev libstb-dev fonts-dejavu-core
  xvfb xauth
  libbullet-dev libtweeny-dev
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
