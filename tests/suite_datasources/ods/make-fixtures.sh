#!/bin/sh
# SPDX-License-Identifier: LGPL-2.1-or-later
# Remakes products.ods from products.fods with an office suite's converter; run by hand when
# the fixture changes, and commit the result. The tests read products.ods and need no office
# suite.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
HOME=$profile soffice --headless "-env:UserInstallation=file://$profile/profile" \
    --convert-to ods --outdir "$profile" "$here/products.fods"
cp "$profile/products.ods" "$here/products.ods"
