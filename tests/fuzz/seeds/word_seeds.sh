#!/bin/sh
# Word 97 seeds written by LibreOffice from the HTML documents of tests/fuzz/seeds/word, when
# LibreOffice is there (without it the generated seeds of fuzz_seeds stand alone).
#   word_seeds.sh SOURCE_FOLDER OUT
src=$1 out=$2
mkdir -p "$out"
command -v soffice >/dev/null 2>&1 || exit 0
profile=$(mktemp -d)
soffice --headless -env:UserInstallation="file://$profile" --convert-to 'doc:MS Word 97' \
    --outdir "$out" "$src"/*.html >/dev/null 2>&1
rm -rf "$profile"
exit 0
