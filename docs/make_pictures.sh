#!/usr/bin/env bash
# Makes the pictures of docs/pictures/ with the project's own command:
#   docs/make_pictures.sh [path/to/stakulus [path/to/palmtop]]
set -euo pipefail
cd "$(dirname "$0")/.."
stakulus=${1:-build/apps/stakulus}
palmtop=${2:-build/apps/palmtop}
out=docs/pictures
# German keyboard: the calculator's keys as its label rows show them.
shot() { "$stakulus" --headless --keyboard de --keys "$2" --png "$out/$1.png"; }
data='  "D{Enter}!0,5{Enter}2T"z!1{Enter}3T"z!1,5{Enter}4T"zf'
shot start ''
shot result '  2{Enter}10H'
shot calculation '  12,5{Enter}30*'
shot help '  {F1}'
shot message '  A'
shot regression "${data}r"
shot plot "${data}F0{Enter}2{Enter}0{Enter}60{Enter}a"
# The graphics screen: the library's font among lines and a circle.
"$palmtop" --headless --png "$out/graphics.png" KTRUN GRAPHICS
