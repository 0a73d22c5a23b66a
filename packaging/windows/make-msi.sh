#!/usr/bin/env bash
# The Windows Installer package of a staged Morvex folder, built with wixl (msitools):
#     bash packaging/windows/make-msi.sh STAGE VERSION OUT.msi
# The icon comes from make-icon.sh (packaging/morvex.svg at each size), the WiX source from
# make-msi.py. build-windows.sh runs it for the release; wine-test.sh for a package of a higher
# version, to test an upgrade.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=$1
version=$2
out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/make-icon.sh" "$work/morvex.ico"
python3 "$here/make-msi.py" "$stage" "$version" "$work/morvex.ico" "$work/morvex.wxs"
rm -f "$out"
wixl -a x64 -o "$out" "$work/morvex.wxs"
echo "$out: $(stat -c %s "$out") bytes, version $version"
