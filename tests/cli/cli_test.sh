#!/usr/bin/env bash
# Runs vemora-cli (and the editor's command line) as a user would and checks what they print
# and return, and what the shell completion offers.
set -u
cli="$1"
here=$(cd "$(dirname "$0")" && pwd)
completion="$here/../../packaging/linux/vemora-completion.bash"
# The editor is built beside the command line unless the widget layers are off.
editor="$(dirname "$cli")/../../src/vemora"
pass=0
fail=0
check() {  # name, condition result
  if [ "$2" -eq 0 ]; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAIL: $1"; fi
}

# A band as CSV: comments, header, 821 rows, the peak level at its own index.
out=$("$cli" curve peq --type Peak --freq 1007 --q 2.1 --gain 12)
check "curve peq exits 0" $?
check "curve peq header" "$(echo "$out" | grep -c '^index,hz,db$' | grep -qx 1; echo $?)"
check "curve peq has 821 rows" "$([ "$(echo "$out" | grep -c '^[0-9]')" -eq 821 ]; echo $?)"
check "curve peq +12 dB at index 468" "$(echo "$out" | grep -qx '468,1007,12.000000'; echo $?)"

# Point 0 (10 Hz) is the design's own level there, not a fixed 0 dB: a smooth continuation of
# points 1 and 2. Each case: arguments, then the level expected at 10 Hz within 0.05 dB.
while IFS='|' read -r args want; do
  rows=$(eval "\"\$cli\" curve $args" | grep -E '^[012],')
  check "curve $args: 10 Hz is row 0" "$(echo "$rows" | head -n 1 | grep -q '^0,10,'; echo $?)"
  check "curve $args: $want dB at 10 Hz, in line with 10.1 and 10.2 Hz" "$(echo "$rows" | awk -F, -v want="$want" '
    { db[$1] = $3 }
    END {
      slope = db[2] - db[1]
      ok = (db[0] - want) ^ 2 < 0.0025 && (db[1] - db[0] - slope) ^ 2 < 0.0025
      exit ok ? 0 : 1
    }'; echo $?)"
done <<'CASES'
hpf --type "LR 24dB" --freq 80|-72.245
hpf --type "BW 12dB" --freq 1000|-80.00
peq --type Losh --freq 100 --gain 12|12.00
peq --type Peak --freq 20 --gain -6|-3.007
lpf --type 6 --freq 1000|0.00
hpf --type "By pass" --freq 1000|0.00
CASES

# Crossovers by label and by code give the same curve.
a=$("$cli" curve lpf --type "LR 24dB" --freq 1007)
b=$("$cli" curve lpf --type 6 --freq 1007)
check "label and code agree" "$([ "$a" = "$b" ]; echo $?)"
check "LR 24dB is -6.02 dB at the corner" "$(echo "$a" | grep -q '^468,1007,-6.020'; echo $?)"

# Bad arguments: one line on stderr, status 2.
for args in "curve peq --type Wobble --freq 100" "curve hpf --type 13 --freq 100" \
            "curve peq --type Peak --freq abc" "curve" "nosuchcommand" "--bogus" "" \
            "curve peq --type Peak --freq 100 --bogus" "devices --bogus" "sync --simulate --bogus" \
            "decode --bogus" "decode --json --state" "export --bogus room.eff" \
            "push room.eff --bogus" "show --bogus" "show a.eff b.eff" "diff --bogus a.eff" \
            "diff a.eff" "diff a.eff b.eff --simulate" "diff --simulate" "diff a.eff b.eff c.eff" \
            "push room.eff --changed --bogus" "presets --bogus" "recall 3 --bogus" "store 3 --name" "export"; do
  err=$("$cli" $args 2>&1 >/dev/null)
  rc=$?
  check "'$args' exits 2" "$([ $rc -eq 2 ]; echo $?)"
  check "'$args' says why" "$([ -n "$err" ]; echo $?)"
done

# decode: the reply bytes of a plain and a full reply.
out=$(printf 'FC FD 0A 01 12 34 56 78 FE FF\nfcfd12ee022101000003002600780 05cfeff' | "$cli" decode)
check "decode plain reply" "$(echo "$out" | grep -qx 'code=4660 flag=0 w1=22136 w2=0 w3=0 w4=0 extra=0'; echo $?)"
check "decode full reply" "$(echo "$out" | grep -qx 'code=545 flag=1 w1=3 w2=38 w3=120 w4=92 extra=0'; echo $?)"
echo "zz" | "$cli" decode >/dev/null 2>&1
check "decode rejects non-hex" "$([ $? -eq 2 ]; echo $?)"

# decode --json: one object per reply with what it reports; --state: the editor state.
hex='FC FD 0A 01 02 01 03 E8 FE FF fcfd12ee022101000003002600780 05cfeff FC FD 0A 01 20 F3 00 00 FE FF
FC FD 0A 01 12 34 56 78 FE FF'
echo "$hex" | "$cli" decode --json | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert len(d) == 4, d
vol, band, done, unknown = d
assert vol["code"] == 513 and vol["reports"] == "parameter", vol
assert vol["values"][0] == {"parameter": "output volume", "index": [0], "value": 1000}, vol
assert vol["values"][1]["parameter"] == "output phase", vol
assert band["values"] == [{"parameter": "output band", "index": [0, 0], "enable": 1, "type": 3,
                           "q": 38, "gain": 120, "freq": 92}], band
assert (band["flag"], band["w1"], band["w4"]) == (1, 3, 92), band
assert done["reports"] == "sync finished", done
assert unknown["reports"] == "nothing the editor knows" and unknown["w1"] == 22136, unknown
'
check "decode --json describes each reply" $?
check "decode --json of nothing is an empty array" "$([ "$(printf '' | "$cli" decode --json)" = "[]" ]; echo $?)"
"$cli" sync --simulate --trace 2>&1 >/dev/null | sed -n 's/.* < //p' >/tmp/vemora-cli-sync.$$
"$cli" sync --simulate --json >/tmp/vemora-cli-state.$$
"$cli" decode --state </tmp/vemora-cli-sync.$$ | python3 -c '
import json, sys
replayed = json.load(sys.stdin)
synced = json.load(open(sys.argv[1]))
sys.exit(0 if replayed == synced else 1)' /tmp/vemora-cli-state.$$
check "decode --state of a sync capture is the synced state" $?
# What --trace prints decodes as it stands: the received lines, the sent ones passed over.
"$cli" sync --simulate --trace 2>/tmp/vemora-cli-trace.$$ >/dev/null
"$cli" decode --state </tmp/vemora-cli-trace.$$ | python3 -c '
import json, sys
sys.exit(0 if json.load(sys.stdin) == json.load(open(sys.argv[1])) else 1)' /tmp/vemora-cli-state.$$
check "decode --state of --trace output is the synced state" $?
check "decode of --trace output gives the replies of the received lines only" "$([ "$("$cli" decode </tmp/vemora-cli-trace.$$ | wc -l)" -eq "$("$cli" decode </tmp/vemora-cli-sync.$$ | wc -l)" ]; echo $?)"
rm -f /tmp/vemora-cli-trace.$$
for bad in '[ 12 ms] ? FC FD' '[ ms] < FC FD' '[    3 ms] < FC ** FE FF'; do
  printf '%s\n' "$bad" | "$cli" decode >/dev/null 2>&1
  check "decode rejects '$bad'" "$([ $? -eq 2 ]; echo $?)"
done
check "decode --json of a sync capture is one valid array" "$("$cli" decode --json </tmp/vemora-cli-sync.$$ | python3 -c 'import json,sys; d=json.load(sys.stdin); sys.exit(0 if d[-1]["reports"] == "sync finished" and len(d) > 200 else 1)'; echo $?)"
rm -f /tmp/vemora-cli-sync.$$ /tmp/vemora-cli-state.$$
# A read error is not empty input: nothing on stdout, the reason on stderr, status 2 (input
# that cannot be read).
for args in "decode" "decode --json" "decode --state"; do
  out=$("$cli" $args </ 2>/tmp/vemora-cli-err.$$)
  rc=$?
  check "'$args' of a directory exits 2" "$([ $rc -eq 2 ]; echo $?)"
  check "'$args' of a directory prints nothing" "$([ -z "$out" ]; echo $?)"
  check "'$args' of a directory says why" "$(grep -q 'cannot read' /tmp/vemora-cli-err.$$; echo $?)"
done
rm -f /tmp/vemora-cli-err.$$
# Input far larger than one read: 31 characters a frame put the reads' ends at many places
# inside one, also between the two digits of a byte; every frame still decodes.
out=$(awk 'BEGIN { for (i = 0; i < 40000; i++) printf "FC FD 0A 01 12 34 56 78 FE FF\n " }' |
  "$cli" decode | sort | uniq -c | awk '{ print $1, $2 }')
check "decode of input in pieces" "$([ "$out" = "40000 code=4660" ]; echo $?)"

# sync against the virtual processor: JSON with twelve outputs, the trace on stderr.
json=$("$cli" sync --simulate --json --trace 2>/tmp/vemora-cli-trace.$$)
check "sync --simulate exits 0" $?
check "sync JSON has twelve outputs" "$(echo "$json" | python3 -c 'import json,sys; d=json.load(sys.stdin); sys.exit(0 if len(d["outputs"])==12 and len(d["outputs"][0]["mix"])==19 else 1)'; echo $?)"
check "trace shows the sync request" "$(grep -qi 'fc fd 0a 01 20 f6 00 03 fe ff' /tmp/vemora-cli-trace.$$; echo $?)"
rm -f /tmp/vemora-cli-trace.$$

# Preset memories of the virtual processor: names, a store with a Chinese name, a recall.
out=$("$cli" presets --simulate)
check "presets exits 0" $?
check "presets lists eight memories" "$([ "$(echo "$out" | wc -l)" -eq 8 ]; echo $?)"
check "presets shows the factory setup" "$(echo "$out" | grep -qx '8  Factory setup'; echo $?)"
out=$("$cli" store 3 --name "包房三号包房三号包" --simulate --trace 2>/tmp/vemora-cli-store.$$)
check "store exits 0" $?
check "store reports the name as kept" "$(echo "$out" | grep -qx 'stored into memory 3  包房三号包房三号'; echo $?)"
check "store says the name was cut" "$(grep -q 'Longer than 16 bytes' /tmp/vemora-cli-store.$$; echo $?)"
check "store sends the rename and the save of memory 3" "$(grep -q '> FC FD 12 01 07 81 01 00 00 03' /tmp/vemora-cli-store.$$ && grep -q '> FC FD 12 01 20 F1 01 00 00 03' /tmp/vemora-cli-store.$$; echo $?)"
rm -f /tmp/vemora-cli-store.$$
out=$("$cli" recall 8 --simulate)
check "recall 8 is the factory setup" "$(echo "$out" | grep -qx 'recalled memory 8  Factory setup'; echo $?)"
for args in "recall" "recall 9" "store 8" "store 0" "store 2 --name" "presets --code-page Klingon"; do
  "$cli" $args --simulate >/dev/null 2>&1
  check "'$args' exits 2" "$([ $? -eq 2 ]; echo $?)"
done

# Effect files: export the demo room, read it, compare, push it back.
work=$(mktemp -d)
"$cli" export "$work/room.eff" --simulate >/dev/null
check "export exits 0" $?
check "export writes CRLF keys in section VEMORA" "$(head -c 10 "$work/room.eff" | od -c | grep -q '\[   V   E   M   O   R   A   ]  \\r  \\n'; echo $?)"
out=$("$cli" show "$work/room.eff")
check "show reads the file by page" "$(echo "$out" | grep -q '^Output 12$' && echo "$out" | grep -Eq '^  CH03_VOLUME +1030  3.0 dB$'; echo $?)"
sed 's/CH03_VOLUME=1030/CH03_VOLUME=900/' "$work/room.eff" >"$work/quiet.eff"
printf 'NOTE=kept\r\n' >>"$work/quiet.eff"
"$cli" diff "$work/room.eff" "$work/room.eff" >/dev/null
check "diff of equal files exits 0" $?
out=$("$cli" diff "$work/room.eff" "$work/quiet.eff")
check "diff of different files exits 1" "$([ $? -eq 1 ]; echo $?)"
check "diff names the setting in readable units" "$(echo "$out" | grep -Eq '^  CH03_VOLUME +3.0 dB -> -10.0 dB$'; echo $?)"
check "show lists keys the editor does not know" "$("$cli" show "$work/quiet.eff" | grep -qx '  NOTE=kept'; echo $?)"
"$cli" export "$work/quiet.eff" --simulate >/dev/null
check "export over a file keeps its foreign keys" "$(grep -q '^NOTE=kept' "$work/quiet.eff" && grep -q '^CH03_VOLUME=1030' "$work/quiet.eff"; echo $?)"
out=$("$cli" push "$work/room.eff" --simulate 2>/dev/null)
check "push runs to its end" "$([ $? -eq 0 ] && [ "$out" = "Import finished!" ]; echo $?)"
printf '[OTHER]\nA=1\n' >"$work/other.ini"
"$cli" push "$work/other.ini" --simulate >/dev/null 2>"$work/err"
check "push of a file that is no effect file exits 2" "$([ $? -eq 2 ] && grep -q 'not an effect file' "$work/err"; echo $?)"
# Input that cannot be read is status 2 for every command that reads a file, as the man page says.
for args in "show $work/missing.eff" "diff $work/room.eff $work/missing.eff" "show $work" "diff $work/other.ini $work/room.eff"; do
  "$cli" $args >/dev/null 2>&1
  check "'${args//$work/DIR}' exits 2" "$([ $? -eq 2 ]; echo $?)"
done
check "the man page gives status 2 for an effect file that cannot be read" "$(grep -A4 '^2$' "$here/../../packaging/linux/vemora-cli.1.in" | grep -q 'missing, unreadable'; echo $?)"

# A file's own text reaches the terminal escaped; values that are not plain integers are
# listed with what they were read as.
printf '[VEMORA]\r\nCH01_VOLUME=0x3E8\r\nCH02_VOLUME=1e3\r\nTITLE=\033]0;owned\007\302\233\r\n\033[2J=x\r\n' >"$work/odd.eff"
out=$("$cli" show "$work/odd.eff")
check "show exits 0 for odd values" $?
check "show writes no control character" "$(printf '%s' "$out" | python3 -c 'import re, sys; sys.exit(1 if re.search(rb"[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]", sys.stdin.buffer.read()) else 0)'; echo $?)"
check "show escapes a foreign value" "$(echo "$out" | grep -qxF '  TITLE=\x1B]0;owned\x07\u009B'; echo $?)"
check "show escapes a foreign key" "$(echo "$out" | grep -qxF '  \x1B[2J=x'; echo $?)"
check "show lists 0x3E8 as read" "$(echo "$out" | grep -qF '  CH01_VOLUME: "0x3E8" was read as 0, -100.0 dB'; echo $?)"
check "show lists 1e3 as read" "$(echo "$out" | grep -qF '  CH02_VOLUME: "1e3" was read as 1, '; echo $?)"
"$cli" push "$work/odd.eff" --simulate >/dev/null 2>"$work/err"
check "push lists values that are not plain integers" "$(grep -qF 'CH01_VOLUME: "0x3E8" was read as 0' "$work/err"; echo $?)"
# A UTF-16 file, as a desktop text editor saves "Unicode", reads as its UTF-8 twin and an export
# over it keeps its encoding.
python3 -c 'import sys; t = open(sys.argv[1], "rb").read().decode(); open(sys.argv[2], "wb").write(b"\xff\xfe" + t.encode("utf-16-le"))' "$work/room.eff" "$work/room16.eff"
check "show of a UTF-16 file reads as the UTF-8 one" "$([ "$("$cli" show "$work/room16.eff")" = "$("$cli" show "$work/room.eff")" ]; echo $?)"
"$cli" export "$work/room16.eff" --simulate >/dev/null
check "export over a UTF-16 file writes UTF-16" "$(python3 -c 'import sys; b = open(sys.argv[1], "rb").read(); sys.exit(0 if b[:2] == b"\xff\xfe" and "[VEMORA]" in b[2:].decode("utf-16-le") else 1)' "$work/room16.eff"; echo $?)"
printf '[VEMORA]\r\n' >"$work/empty.eff"
out=$("$cli" push "$work/empty.eff" --simulate 2>"$work/err")
check "push of a file without any known key exits 1 and pushes nothing" "$([ $? -eq 1 ] && [ -z "$out" ] && grep -q 'nothing was loaded' "$work/err"; echo $?)"
printf '[VEMORA]\r\nCH01_VOLUME=5000\r\nCH01_PEQ01_FREQ=9999\r\nCH02_MUTE=1\r\n' >"$work/wild.eff"
out=$("$cli" push "$work/wild.eff" --simulate 2>"$work/err")
check "push of wild values runs and lists what it limited" "$([ $? -eq 0 ] && [ "$out" = "Import finished!" ] && grep -q 'wild.eff: CH01_VOLUME=5000 is out of range; 1150 used' "$work/err" && grep -q 'CH01_PEQ01_FREQ=9999 is out of range; 772 used' "$work/err"; echo $?)"
out=$("$cli" show "$work/wild.eff" 2>"$work/err")
check "show prints the limited value and lists it" "$(echo "$out" | grep -Eq '^  CH01_VOLUME +1150  15.0 dB  \(limited\)$' && grep -q 'CH01_VOLUME=5000 is out of range' "$work/err"; echo $?)"
# A file against the processor: the processor's values left, the file's right, as diff A B
# prints them; push --changed sends exactly those, ganging off around output channels' frames.
out=$("$cli" diff "$work/room.eff" --simulate)
check "diff FILE --simulate of the processor's own setup exits 0 and prints nothing" "$([ $? -eq 0 ] && [ -z "$out" ]; echo $?)"
sed -e 's/^CH03_VOLUME=1030/CH03_VOLUME=900/' -e 's/^CH01_PEQ03_BOOST=110/CH01_PEQ03_BOOST=130/' "$work/room.eff" >"$work/some.eff"
out=$("$cli" diff "$work/some.eff" --simulate)
rc=$?
want=$(printf 'Output 1\n  CH01_PEQ03_BOOST     -1.0 dB -> 1.0 dB\nOutput 3\n  CH03_VOLUME          3.0 dB -> -10.0 dB')
check "diff FILE --simulate lists exactly the changed settings and exits 1" "$([ $rc -eq 1 ] && [ "$out" = "$want" ]; echo $?)"
check "diff FILE --simulate prints what diff A B prints" "$([ "$out" = "$("$cli" diff "$work/room.eff" "$work/some.eff")" ]; echo $?)"
out=$("$cli" diff "$work/wild.eff" --simulate 2>"$work/err")
check "diff FILE --simulate compares the limited values and lists them" "$([ $? -eq 1 ] && echo "$out" | grep -Eq '^  CH01_VOLUME +[-0-9.]+ dB -> 15.0 dB$' && grep -q 'CH01_VOLUME=5000 is out of range; 1150 used' "$work/err"; echo $?)"
for args in "diff $work/missing.eff --simulate" "diff $work/other.ini --simulate" "diff $work/empty.eff --simulate"; do
  out=$("$cli" $args 2>"$work/err")
  check "'${args//$work/DIR}' exits 2 and says why" "$([ $? -eq 2 ] && [ -z "$out" ] && [ -s "$work/err" ]; echo $?)"
done
out=$("$cli" push "$work/some.eff" --changed --simulate --trace 2>"$work/err")
rc=$?
sent=$(sed -n 's/.*\] > //p' "$work/err" | grep -v '^FC FD 0A 01 20 F6 00 03 FE FF$')
want='FC FD 0A 01 05 05 00 00 FE FF
FC FD 12 01 02 41 01 00 00 00 00 26 00 82 01 8D FE FF
FC FD 12 01 02 03 01 00 03 84 00 00 00 00 00 00 FE FF
FC FD 0A 01 05 05 00 01 FE FF'
check "push --changed sends only the two changed frames, ganging off around them" "$([ $rc -eq 0 ] && [ "$out" = "Import finished!" ] && [ "$sent" = "$want" ]; echo $?)"
out=$("$cli" push "$work/room.eff" --changed --simulate --trace 2>"$work/err")
rc=$?
check "push --changed of the processor's own setup sends nothing and says so" "$([ $rc -eq 0 ] && [ "$out" = "nothing differs from the processor; nothing sent" ] && [ "$(grep -c '\] > ' "$work/err")" -eq 1 ]; echo $?)"
printf '[VEMORA]\rCH03_VOLUME=900\r' >"$work/cr.eff"
check "show reads CR-only line ends" "$("$cli" show "$work/cr.eff" 2>/dev/null | grep -Eq '^  CH03_VOLUME +900 '; echo $?)"
rm -rf "$work"

# devices: none found is a failure a script sees, with the hint it prints.
out=$("$cli" devices 2>/dev/null)
rc=$?
if echo "$out" | grep -q 'no processor found'; then
  check "devices without a processor exits 1" "$([ $rc -eq 1 ]; echo $?)"
else
  check "devices with a processor exits 0" "$([ $rc -eq 0 ]; echo $?)"
fi

# Help and version: every command has help with its options and an example, on stdout.
version=$(sed -n 's/^project(vemora VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
check "vemora-cli --version" "$([ "$("$cli" --version)" = "vemora-cli $version" ]; echo $?)"
out=$("$cli" --help)
check "vemora-cli --help exits 0" $?
check "vemora-cli --help points to the commands' help" "$(echo "$out" | grep -q "vemora-cli COMMAND --help"; echo $?)"
commands="curve devices sync decode export push show diff presets recall store"
for c in $commands; do
  check "vemora-cli --help lists $c" "$(echo "$out" | grep -Eq "^  $c "; echo $?)"
  for h in --help -h; do
    help=$("$cli" $c $h 2>/dev/null)
    check "$c $h exits 0" $?
    check "$c $h: usage and an example" "$(echo "$help" | grep -q "^usage: vemora-cli $c" && echo "$help" | sed -n '/^examples\?:$/,$p' | grep -q "vemora-cli $c"; echo $?)"
  done
done

# Completion: commands, each command's options as its help lists them, values, effect files.
complete_line() {  # the words of a command line, the last one being completed
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  if [ "$1" = vemora ]; then _vemora; else _vemora_cli; fi
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
# shellcheck source=/dev/null
source "$completion"
check "completion registers both programs" "$(complete -p vemora vemora-cli >/dev/null 2>&1; echo $?)"
while IFS='|' read -r line want; do
  eval "words=($line)"
  got=$(complete_line "${words[@]}")
  check "completion of '$line' is '$want' (got '$got')" "$([ "$got" = "$want" ]; echo $?)"
done <<'CASES'
vemora-cli ''|curve decode devices diff export presets push recall show store sync
vemora-cli s|show store sync
vemora-cli -|--help --version
vemora-cli curve ''|--help hpf lpf peq
vemora-cli curve peq --type ''|Hish Losh Noch Pass Peak
vemora-cli curve lpf --type 1|1 10 11 12
vemora-cli curve peq --freq ''|
vemora-cli sync --json --|--help --simulate --trace
vemora-cli decode -|--help --json --state
vemora-cli recall ''|1 2 3 4 5 6 7 8
vemora-cli store ''|1 2 3 4 5 6 7
vemora-cli store 3 --n|--name
vemora-cli store 3 --name ''|
vemora ''|--help --simulate --simulate-locked --trace --version
vemora --simulate-locked ''|
vemora --simulate --t|--trace
CASES
for c in $commands; do
  words=(vemora-cli "$c")
  [ "$c" = curve ] && words+=(peq)
  offered=" $(complete_line "${words[@]}" --) "
  for option in $("$cli" $c --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
    check "completion offers $c $option" "$(case $offered in *" $option "*) echo 0 ;; *) echo 1 ;; esac)"
  done
done
work=$(mktemp -d)
mkdir "$work/rooms" "$work/rooms/old"
touch "$work/rooms/a.eff" "$work/rooms/B.EFF" "$work/rooms/notes.txt" "$work/rooms/with space.eff"
for c in push show diff export; do
  got=$(cd "$work" && complete_line vemora-cli "$c" rooms/)
  check "completion of $c offers effect files and folders" "$([ "$got" = "rooms/B.EFF rooms/a.eff rooms/old/ rooms/with space.eff" ]; echo $?)"
done
rm -rf "$work"

# The editor: --version and --help need no display; an unknown option is an error.
if [ -x "$editor" ]; then
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$editor" --version 2>&1)
  check "vemora --version without a display" "$([ $? -eq 0 ] && [ "$out" = "vemora $version" ]; echo $?)"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$editor" --help 2>&1)
  check "vemora --help without a display lists --version" "$([ $? -eq 0 ] && echo "$out" | grep -q -- '--version'; echo $?)"
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$editor" --bogus >/dev/null 2>&1
  check "vemora --bogus exits 2" "$([ $? -eq 2 ]; echo $?)"
else
  echo "note: $editor not built (widget layers off); its command line is not checked here"
fi

# Output that cannot be written is a failure, not a cut-short success.
if [ -w /dev/full ]; then
  "$cli" curve peq --type Peak --freq 100 >/dev/full 2>/dev/null
  check "curve to a full disk exits 1" "$([ $? -eq 1 ]; echo $?)"
  printf 'FC FD 0A 01 12 34 56 78 FE FF' | "$cli" decode >/dev/full 2>/dev/null
  check "decode to a full disk exits 1" "$([ $? -eq 1 ]; echo $?)"
  "$cli" sync --simulate >/dev/full 2>/dev/null
  check "sync to a full disk exits 1" "$([ $? -eq 1 ]; echo $?)"
  "$cli" --version >/dev/full 2>/dev/null
  check "--version to a full disk exits 1" "$([ $? -eq 1 ]; echo $?)"
fi

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
