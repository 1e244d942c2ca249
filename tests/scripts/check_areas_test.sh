#!/usr/bin/env bash
# scripts/check-areas passes on a small tree whose includes follow the order of
# the areas, and fails, naming the file, once an include against the order or a
# core source's include of a UI header is planted in it; and it names an include
# against the order planted in the checkout's own files. Every tree is a few
# files: a copy of the whole app/ cost a loaded machine most of a minute.
#   check_areas_test.sh <checkout>
set -uo pipefail
root=$1
check="$root/scripts/check-areas"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# HOME, the XDG folders and the temporary folder of its own for all it starts.
. "$(dirname "$0")/own_folders.sh" "$work/own"

# Reports are searched from here-strings: under pipefail a `grep -q` that
# stops at the first match can fail the `echo` feeding it (SIGPIPE).
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

tree="$work/clean"
mkdir -p "$tree/app/models" "$tree/app/utils" "$tree/app/routes/cashier/pages" "$tree/app/routes/cashier/service" \
  "$tree/app/routes/main"
printf '.\nroutes/main\n' >"$tree/app/page_folders.txt"
echo '#pragma once' >"$tree/app/models/record.h"
echo '#include "models/record.h"' >"$tree/app/utils/util.cpp"
echo '#include "utils/util.h"' >"$tree/app/routes/cashier/service/sale.cpp"
touch "$tree/app/utils/util.h"
echo '#include "routes/cashier/service/sale.h"' >"$tree/app/routes/cashier/pages/sale_page.cpp"
touch "$tree/app/routes/cashier/service/sale.h" "$tree/app/routes/cashier/pages/sale_page.h"
echo '#include "routes/cashier/pages/sale_page.h"' >"$tree/app/routes/main/main_page.cpp"
touch "$tree/app/routes/main/main_page.h"
echo '#include "routes/main/main_page.h"' >"$tree/app/app_window.cpp"

out=$("$check" --root "$tree" 2>&1) || fail "a tree that follows the order fails: $out"
grep -q "0 includes against the order" <<<"$out" || fail "unexpected report: $out"

# A lower area that includes a higher one.
cp -r "$tree" "$work/upward"
echo '#include "routes/main/main_page.h"' >>"$work/upward/app/routes/cashier/service/sale.cpp"
out=$("$check" --root "$work/upward" 2>&1) && fail "an include of routes/main from routes/cashier passes: $out"
grep -q "app/routes/cashier/service/sale.cpp: routes/cashier includes routes/main" <<<"$out" ||
  fail "the planted include is not named: $out"

# The records including the utilities: models stands below utils.
cp -r "$tree" "$work/models"
echo '#include "utils/util.h"' >"$work/models/app/models/record.cpp"
out=$("$check" --root "$work/models" 2>&1) && fail "models including utils passes: $out"
grep -q "1 area pairs that include each other: models<->utils" <<<"$out" || fail "the pair is not counted: $out"

# A core source that includes a page.
cp -r "$tree" "$work/core"
echo '#include "routes/cashier/pages/sale_page.h"' >>"$work/core/app/routes/cashier/service/sale.cpp"
out=$("$check" --root "$work/core" 2>&1) && fail "a core source including a page passes: $out"
grep -q "app/routes/cashier/service/sale.cpp: a core source includes a UI header" <<<"$out" ||
  fail "the core include is not named: $out"

# The checkout's own files, their areas as it lists them: a record source of it
# planted with an include of a settings page, beside the page's header.
mkdir -p "$work/checkout"
(cd "$root" && cp --parents app/page_folders.txt app/models/goods_model.cpp app/routes/setting/setting_page.h \
  "$work/checkout") || fail "the checkout's files cannot be copied"
echo '#include "routes/setting/setting_page.h"' >>"$work/checkout/app/models/goods_model.cpp"
out=$("$check" --root "$work/checkout" 2>&1) && fail "the checkout with a planted include passes"
grep -q "app/models/goods_model.cpp: models includes routes/setting" <<<"$out" ||
  fail "the include planted in the checkout is not named: $out"
echo "check-areas: all cases passed"
