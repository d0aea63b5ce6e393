#!/bin/sh
# SPDX-License-Identifier: LGPL-2.1-or-later
# Remakes products.ods and products.xlsx from products.fods with an office suite's converter;
# run by hand when the fixture changes, and commit the results. The tests read them and need
# no office suite.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
for format in ods xlsx; do
    HOME=$profile soffice --headless "-env:UserInstallation=file://$profile/profile" \
        --convert-to $format --outdir "$profile" "$here/products.fods"
    cp "$profile/products.$format" "$here/products.$format"
done
