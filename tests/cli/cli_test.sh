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
            "push room.eff --changed --bogus" "presets --bogus" "recall 3 --bogus" "store 3 --name" "export" \
            "filters" "filters show --bogus" "fit" "fit --bogus" "curve --channel 13"; do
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
printf '[VEMORA]\r\nNOTE=x\r\n' >"$work/unknown.eff"
# A file without any setting is no effect file to use: status 2, as the help and the man page say.
for f in empty unknown; do
  out=$("$cli" push "$work/$f.eff" --simulate 2>"$work/err")
  check "push of $f.eff exits 2 and pushes nothing" "$([ $? -eq 2 ] && [ -z "$out" ] && grep -q 'nothing was loaded' "$work/err"; echo $?)"
  out=$("$cli" show "$work/$f.eff" 2>"$work/err")
  check "show of $f.eff exits 2" "$([ $? -eq 2 ] && [ -z "$out" ] && grep -q 'no setting' "$work/err"; echo $?)"
done
for c in push show; do
  check "$c --help gives status 2 for a file without a setting" "$("$cli" $c --help | tr '\n' ' ' | grep -q 'Exit status 2 when the file cannot be read, is no effect file or holds no setting'; echo $?)"
done
check "the man page gives status 2 for a file without a setting" "$(grep -A5 '^2$' "$here/../../packaging/linux/vemora-cli.1.in" | tr '\n' ' ' | grep -q 'no effect file or without any setting'; echo $?)"
# A file that cannot be written is a failure (1), as both say; nothing is left behind.
mkdir "$work/adir"
for target in "$work/adir" "$work/nofolder/x.eff"; do
  "$cli" export "$target" --simulate >/dev/null 2>"$work/err"
  check "export to ${target//$work/DIR} exits 1 and says why" "$([ $? -eq 1 ] && [ -s "$work/err" ]; echo $?)"
done
check "export --help gives status 1 for a file that cannot be written" "$("$cli" export --help | tr '\n' ' ' | grep -q 'Exit status 1 when the file cannot be written'; echo $?)"
check "the man page gives status 1 for a file that cannot be written" "$(grep -A4 '^1$' "$here/../../packaging/linux/vemora-cli.1.in" | grep -q 'effect file or filter list could not be written'; echo $?)"
# A value of megabytes is shown cut, and a file of many foreign keys lists the first twenty.
python3 -c '
import sys
keys = "".join("K%03d=v\r\n" % i for i in range(50))
open(sys.argv[1], "w").write("[VEMORA]\r\nCH01_VOLUME=" + "1" * 2000000 + "\r\nLONG=" + "x" * 100 + "\r\n" + keys)' "$work/huge.eff"
out=$("$cli" show "$work/huge.eff" 2>&1)
check "show of a huge value exits 0 and stays short" "$([ $? -eq 0 ] && [ ${#out} -lt 200000 ]; echo $?)"
check "show cuts a huge value with a mark" "$(echo "$out" | grep -qF "  CH01_VOLUME: \"$(printf '1%.0s' $(seq 40))…\" was read as"; echo $?)"
check "show cuts a long foreign value" "$(echo "$out" | grep -qxF "  LONG=$(printf 'x%.0s' $(seq 40))…"; echo $?)"
check "show lists twenty foreign keys and counts the rest" "$([ "$(echo "$out" | grep -c '^  K0[0-9][0-9]=v$')" -eq 19 ] && echo "$out" | grep -qxF '  … and 31 more'; echo $?)"
out=$("$cli" push "$work/huge.eff" --simulate 2>&1 >/dev/null)
check "push cuts a huge value in what it reports" "$([ ${#out} -lt 20000 ] && echo "$out" | grep -qF "CH01_VOLUME: \"$(printf '1%.0s' $(seq 40))…\""; echo $?)"
# The code page named in the user's settings reaches the terminal escaped and cut.
mkdir -p "$work/config/Vemora"
printf '[presetNames]\ncodePage=\033]0;owned\007%s\n' "$(printf '9%.0s' $(seq 100))" >"$work/config/Vemora/vemora.ini"
err=$(XDG_CONFIG_HOME="$work/config" "$cli" presets --simulate 2>&1 >/dev/null)
check "presets escapes the settings' code page" "$(printf '%s' "$err" | python3 -c 'import re, sys; sys.exit(1 if re.search(rb"[\x00-\x09\x0b-\x1f\x7f]", sys.stdin.buffer.read()) else 0)' && echo "$err" | grep -qF 'unknown code page "\x1B]0;owned\x07'; echo $?)"
check "presets cuts the settings' code page" "$(echo "$err" | grep -qF "\x07$(printf '9%.0s' $(seq 30))…\""; echo $?)"
err=$("$cli" presets --simulate --code-page "$(printf 'a\033[2Jb')" 2>&1 >/dev/null)
check "presets escapes a --code-page it does not know" "$([ $? -eq 2 ] && echo "$err" | grep -qF 'a\x1B[2Jb'; echo $?)"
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

# Filter lists of room-measurement programs and headphone-correction lists into a channel's EQ,
# and a channel's EQ out as such a list.
work=$(mktemp -d)
cat >"$work/room.txt" <<'LIST'
Filter settings
Dated: 12 Mar 2026 20:14:05

Notes: karaoke room 3, main seat

Equaliser: Generic
Filter  1: ON  PK       Fc    63.0 Hz  Gain  -5.5 dB  Q  4.00
Filter  2: ON  PK       Fc   125 Hz    Gain  -3.0 dB  Q  2.00
Filter  3: ON  LS       Fc    80.0 Hz  Gain   3.0 dB
Filter  4: ON  None
Filter  5: ON  NO       Fc  1000 Hz
Filter  6: ON  HS       Fc  8000 Hz    Gain  -2.0 dB  Q  0.71
LIST
cat >"$work/phones.txt" <<'LIST'
Preamp: -6.4 dB
Filter 1: ON LSC Fc 105 Hz Gain 5.3 dB Q 0.70
Filter 2: ON PK Fc 30000 Hz Gain -30.0 dB Q 1.20
Filter 3: ON BP Fc 1000 Hz Q 2.00
Filter 4: ON HSC Fc 10000 Hz Gain -3.1 dB Q 0.70
Filter 5: ON HPQ Fc 40 Hz Q 0.707
Filter 6: ON HPQ Fc 40 Hz Q 0.707
GraphicEQ: 20 -1; 30 -2
LIST
# What each filter becomes, in file order (the empty slot takes no band): every value the
# processor's nearest step, a Peak's Q times 2/1.338, a shelf without Q slope 0.9, a notch
# without Q the band as wide at -3 dB as a notch of Q 30; the other bands switched off.
out=$("$cli" filters show "$work/room.txt" --channel 3)
check "filters show of a room-measurement export exits 0" $?
want='band 1: Peak 63.14 Hz -5.5 dB Q 6.0
band 2: Peak 124.6 Hz -3.0 dB Q 3.00
band 3: Losh 79.99 Hz 3.0 dB Q 0.89
band 4: Noch 996.9 Hz Q 40.0
band 5: Hish 7974 Hz -2.0 dB Q 1.00'
check "filters show puts filter i into band i as the band of the same shape" "$([ "$(echo "$out" | sed -n 's/.*  ->  //p')" = "$want" ]; echo $?)"
check "filters show switches the unused bands off" "$(echo "$out" | grep -qx '  bands 6-12: switched off'; echo $?)"
check "filters show gives the largest difference" "$(echo "$out" | grep -Eq '^largest difference: [0-9.]+ dB at [0-9.]+ Hz$'; echo $?)"
check "filters --channel CH3 is --channel 3" "$([ "$("$cli" filters show "$work/room.txt" --channel CH3)" = "$out" ]; echo $?)"
# A headphone-correction list: two HPQ lines of Q 0.707 at one corner are an LR 24dB high-pass;
# values beyond the limits are limited and listed, lines the processor cannot play skipped and
# listed, the preamp applied only when asked.
out=$("$cli" filters show "$work/phones.txt" --channel 3)
want='band 1: Losh 105.4 Hz 5.3 dB Q 1.00
band 2: Peak 20137 Hz -12.0 dB Q 1.80
band 3: Hish 10003 Hz -3.1 dB Q 1.00
high-pass: LR 24dB 40.13 Hz
high-pass: LR 24dB 40.13 Hz'
check "filters show of a headphone-correction list" "$([ "$(echo "$out" | sed -n 's/.*  ->  //p')" = "$want" ]; echo $?)"
check "filters show lists the limited frequency and gain" "$(echo "$out" | grep -q '^limited: Filter 2 (line 3): 30000.00 Hz is out of range, 20137.00 Hz used$' && echo "$out" | grep -q '^limited: Filter 2 (line 3): gain -30.0 dB is out of range, -12.0 dB used$'; echo $?)"
check "filters show lists the BP and GraphicEQ lines as skipped" "$(echo "$out" | grep -q '^skipped line 4: not supported' && echo "$out" | grep -q '^skipped line 8: not supported'; echo $?)"
check "filters show leaves the preamp alone without --preamp" "$(echo "$out" | grep -q '^preamp -6.4 dB: not applied'; echo $?)"
check "filters show --preamp adds it" "$("$cli" filters show "$work/phones.txt" --channel 3 --preamp | grep -q '^preamp -6.4 dB: added to the volume$'; echo $?)"

# An equaliser configuration that includes its filters (the path from the including file's
# folder, written with a backslash): every preamp adds up, each included file is named, a shelf
# by its corner is the shelf of that slope at its centre, a high shelf cut below the -6 dB
# floor is a low shelf and a lower volume, a file that cannot be read is skipped with why.
mkdir -p "$work/eq/phones"
printf 'Preamp: +6 dB\nInclude: phones\\hd600.txt\nPreamp: 16 dB\nInclude: missing.txt\n' >"$work/eq/config.txt"
printf 'Preamp: 20 dB\r\nFilter 1: ON LS 6dB Fc 100 Hz Gain 5 dB\r\nFilter 2: ON HS 12dB Fc 8000 Hz Gain -10 dB\r\n' >"$work/eq/phones/hd600.txt"
out=$("$cli" filters show "$work/eq/config.txt" --channel 3)
check "filters show of a configuration with an Include exits 0" $?
want='band 1: Losh 133.5 Hz 5.0 dB Q 0.50
band 2: Losh 5992 Hz 10.0 dB Q 1.00, volume -10.0 dB'
check "filters show follows the Include and reads shelves by their slope" "$([ "$(echo "$out" | sed -n 's/.*  ->  //p')" = "$want" ]; echo $?)"
check "filters show adds the preamps up" "$(echo "$out" | grep -qx 'preamp +42.0 dB: not applied (--preamp adds it to the volume)'; echo $?)"
check "filters show names the included file" "$(echo "$out" | grep -qx 'included phones/hd600.txt: included from line 2'; echo $?)"
check "filters show says the mirrored shelf" "$(echo "$out" | grep -qx "mirrored: Filter 2 (phones/hd600.txt line 3): high shelf -10.0 dB is below the shelves' floor: played as a low shelf +10.0 dB with the volume 10.0 dB lower"; echo $?)"
check "filters show lists the Include it could not read" "$(echo "$out" | grep -q "^skipped line 4: included file not read (Include: 'missing.txt': no such file)"; echo $?)"
# The measurement program's formatted-text table: rows by number, False is OFF.
printf 'Number Enabled Control Type Frequency(Hz) Gain(dB) Q BW/60\n1 True Auto PK 52.00 -7.80 3.760 13.83\n2 False Manual PK 120.0 3.00 2.000 60.00\n3 True Auto None\n' >"$work/table.txt"
out=$("$cli" filters show "$work/table.txt" --channel 3)
want='band 1: Peak 51.85 Hz -7.8 dB Q 5.70
band 2: Peak 119.8 Hz 3.0 dB Q 3.00 (off)'
check "filters show reads the formatted-text table" "$([ $? -eq 0 ] && [ "$(echo "$out" | sed -n 's/.*  ->  //p')" = "$want" ]; echo $?)"
# A list whose filters all sit in a file it cannot include is refused with the reason.
printf 'Include: gone.txt\n' >"$work/lost.txt"
"$cli" filters show "$work/lost.txt" --channel 3 >/dev/null 2>"$work/err"
rc=$?
check "filters show of a list whose Include cannot be read says why" "$([ $rc -eq 1 ] && grep -q "skipped line 1: included file not read (Include: 'gone.txt': no such file)" "$work/err"; echo $?)"

# The import sends CH3's changed bands and nothing else, one frame a band: code 02 X3 (band X-1),
# on, type (Peak 0, Losh 1, Hish 2, Noch 4), Q, gain and frequency codes. Bands 6-12 of the demo
# room's CH3 are off already.
out=$("$cli" filters import "$work/room.txt" --channel 3 --simulate --trace 2>"$work/err")
rc=$?
sent=$(sed -n 's/.*\] > //p' "$work/err" | grep -v '^FC FD 0A 01 20 F6 00 03 FE FF$')
want='FC FD 12 01 02 23 01 00 00 00 00 38 00 41 00 BB FE FF
FC FD 12 01 02 33 01 00 00 00 00 2C 00 5A 01 00 FE FF
FC FD 12 01 02 43 01 00 00 01 00 17 00 96 00 D3 FE FF
FC FD 12 01 02 53 01 00 00 04 00 59 00 78 01 D3 FE FF
FC FD 12 01 02 63 01 00 00 02 00 19 00 64 02 A6 FE FF'
check "filters import --channel 3 exits 0 and says so" "$([ $rc -eq 0 ] && [ "$(echo "$out" | tail -n 1)" = "Filters imported!" ]; echo $?)"
check "filters import --channel 3 sends CH3's five bands" "$([ "$sent" = "$want" ]; echo $?)"
check "filters import prints the preview first" "$([ "$(echo "$out" | sed '$d')" = "$("$cli" filters show "$work/room.txt" --channel 3)" ]; echo $?)"
# The preamp goes into the channel volume (CH3: 3.0 dB - 6.4 dB) or the microphone's source
# level (0.0 dB - 6.4 dB), and only with --preamp.
while IFS='|' read -r channel preamp want; do
  "$cli" filters import "$work/phones.txt" --channel "$channel" $preamp --simulate --trace 2>"$work/err" >/dev/null
  rc=$?
  volume=$(sed -n 's/.*\] > //p' "$work/err" | grep -E '^FC FD 12 01 02 03 |^FC FD 0A 01 10 01 ')
  check "filters import --channel $channel $preamp: volume frame '$want'" "$([ $rc -eq 0 ] && [ "$volume" = "$want" ]; echo $?)"
done <<'CASES'
3|--preamp|FC FD 12 01 02 03 01 00 03 C6 00 00 00 00 00 00 FE FF
3||
mic|--preamp|FC FD 0A 01 10 01 03 A8 FE FF
mic||
CASES
# CH1 is ganged with CH2 in the demo room: CH2 gets the same bands, ganging off around them.
"$cli" filters import "$work/room.txt" --channel 1 --simulate --trace 2>"$work/err" >/dev/null
rc=$?
sent=$(sed -n 's/.*\] > //p' "$work/err" | grep -v '^FC FD 0A 01 20 F6 00 03 FE FF$')
bands_of() {  # the band frames of output channel $1, the channel digit taken out
  echo "$sent" | awk -v ch="$1" '$5 == "02" && $6 !~ /^0/ && substr($6, 2) == ch { $6 = substr($6, 1, 1); print }'
}
check "filters import into a ganged channel sends its gang the same bands" "$([ $rc -eq 0 ] && [ -n "$(bands_of 1)" ] && [ "$(bands_of 1)" = "$(bands_of 2)" ]; echo $?)"
check "filters import into a ganged channel switches ganging off around them" "$([ "$(echo "$sent" | head -n 1)" = 'FC FD 0A 01 05 05 00 00 FE FF' ] && [ "$(echo "$sent" | tail -n 1)" = 'FC FD 0A 01 05 05 00 01 FE FF' ]; echo $?)"

# Export, then show: the same bands, high-pass and low-pass as the processor's page in sync; and
# importing the export changes nothing. CH1 has shelves, a notch and an LR 24dB high-pass, the
# microphone 11 bands.
"$cli" sync --simulate >"$work/sync.txt"
for channel in 1 3 mic; do
  out=$("$cli" filters export --channel "$channel" --simulate "$work/ch$channel.txt")
  check "filters export --channel $channel exits 0" "$([ $? -eq 0 ] && [ "$out" = "saved $work/ch$channel.txt" ]; echo $?)"
  page="output $channel"
  [ "$channel" = mic ] && page=microphone
  "$cli" filters show "$work/ch$channel.txt" --channel "$channel" >"$work/show.txt"
  python3 -c '
import re, sys
sync = open(sys.argv[1]).read().splitlines()
page = []
for line in sync[sync.index(sys.argv[3]) + 1:]:
    if not line.startswith(" "):
        break
    page.append(line.strip())
want = set()
for line in page:
    m = re.fullmatch(r"band (\d+) +(on|off) +(\w+) +([\d.]+) Hz +Q ([\d.]+) +(-?[\d.]+) dB", line)
    if m:
        n, on, kind, hz, q, db = m.groups()
        gain = "" if kind == "Noch" else " " + db + " dB"
        want.add(f"band {n}: {kind} {hz} Hz{gain} Q {q}" + ("" if on == "on" else " (off)"))
    m = re.fullmatch(r"(HPF|LPF) +(.+?) +([\d.]+) Hz", line)
    if m and m.group(2) != "By pass":
        want.add(("high-pass: " if m.group(1) == "HPF" else "low-pass: ") + m.group(2) + " " + m.group(3) + " Hz")
got = {line.split("  ->  ", 1)[1] for line in open(sys.argv[2]).read().splitlines() if "  ->  " in line}
if got != want or not want:
    print("  missing:", sorted(want - got), "extra:", sorted(got - want))
    sys.exit(1)
' "$work/sync.txt" "$work/show.txt" "$page"
  check "filters export then show --channel $channel gives the processor's bands" $?
  out=$("$cli" filters import "$work/ch$channel.txt" --channel "$channel" --simulate --trace 2>"$work/err")
  check "filters import of the export --channel $channel sends nothing" "$([ $? -eq 0 ] && [ "$(echo "$out" | tail -n 1)" = "the channel already holds these bands; nothing sent" ] && [ "$(grep -c '\] > ' "$work/err")" -eq 1 ]; echo $?)"
done
check "filters export without a file writes the list on stdout" "$([ "$("$cli" filters export --channel 3 --simulate)" = "$(cat "$work/ch3.txt")" ]; echo $?)"

# Lists a channel cannot take: status 1, nothing printed on stdout, nothing sent (the imports
# trace what they send). 12 filters fit an output channel and 11 the microphone.
for n in 11 12 13; do
  for i in $(seq 1 "$n"); do echo "Filter $i: ON PK Fc $((i * 100)) Hz Gain -1.0 dB Q 1.0"; done >"$work/f$n.txt"
done
printf 'Preamp: -6.4 dB\nFilter 1: ON BP Fc 1000 Hz Q 2\nFilter 2: ON None\n' >"$work/none.txt"
while IFS='|' read -r args status; do
  out=$(eval "\"\$cli\" filters $args" 2>"$work/err")
  rc=$?
  check "'filters $args' exits $status" "$([ $rc -eq "$status" ]; echo $?)"
  if [ "$status" -eq 1 ]; then
    check "'filters $args' says why and changes nothing" "$([ -z "$out" ] && grep -q 'vemora-cli filters: ' "$work/err" && ! grep -q '\] > ' "$work/err"; echo $?)"
  fi
done <<'CASES'
show "$work/f13.txt" --channel 3|1
import "$work/f13.txt" --channel 3 --simulate --trace|1
show "$work/f12.txt" --channel 3|0
show "$work/f12.txt" --channel mic|1
import "$work/f12.txt" --channel mic --simulate --trace|1
show "$work/f11.txt" --channel mic|0
show "$work/none.txt" --channel 3|1
import "$work/none.txt" --channel 3 --simulate --trace|1
CASES
# Bad arguments and files that cannot be read: status 2 and why. The arguments name a readable
# list wherever a file is asked for, so the status comes from what is wrong.
while IFS= read -r args; do
  out=$(eval "\"\$cli\" filters $args" 2>"$work/err")
  rc=$?
  check "'filters $args' exits 2 and says why" "$([ $rc -eq 2 ] && [ -z "$out" ] && [ -s "$work/err" ]; echo $?)"
done <<'CASES'
show "$work/room.txt"
import "$work/room.txt" --simulate
show "$work/room.txt" --channel 13
import "$work/room.txt" --channel 13 --simulate
show "$work/room.txt" --channel 0
show "$work/room.txt" --channel
merge "$work/room.txt" --channel 3
show "$work/missing.txt" --channel 3
import "$work/missing.txt" --channel 3 --simulate
show "$work" --channel 3
show --channel 3
show "$work/room.txt" --channel 3 --simulate
export --channel 3 --preamp --simulate
export --channel 3 "$work/a.txt" "$work/b.txt" --simulate
CASES
rm -rf "$work"

# fit: a room-measurement export of a speaker with a 6 dB bass bump and a falling top, fitted to
# a target flat from 100 Hz to 16 kHz on CH2, whose LR 24 dB high-pass at 80 Hz stays in the
# prediction. CH1 is ganged with CH2 in the demo room and takes the same bands.
work=$(mktemp -d)
awk 'BEGIN {
  print "* Measurement data measured by a room-measurement program"
  print "* Freq(Hz) SPL(dB) Phase(degrees)"
  for (i = 0; i <= 240; i++) {
    f = 20 * 2 ^ (i / 24); o = log(f / 120) / log(2)
    db = 84 + 6 * exp(-(o / 0.7) ^ 2); if (f > 5000) db -= 3 * (log(f / 5000) / log(2)) ^ 2
    printf "%.6f %.3f %.4f\n", f, db, -i * 0.5
    if (i == 100) print "1000.5 n/a 0"
  }
}' >"$work/speaker.txt"
printf '* flat target\n100 0\n16000 0\n' >"$work/flat.txt"
out=$("$cli" fit "$work/speaker.txt" --target "$work/flat.txt" --channel 2 --range 100-16000 --simulate --trace 2>"$work/err")
rc=$?
check "fit exits 0 and says the bands went out" "$([ $rc -eq 0 ] && [ "$(echo "$out" | tail -n 1)" = "bands sent" ]; echo $?)"
check "fit lists the line it skipped" "$(echo "$out" | grep -q "^$work/speaker.txt: skipped line 104: unreadable value ('n/a' is no level): 1000.5 n/a 0$"; echo $?)"
check "fit prints the error before and after" "$(echo "$out" | grep -Eq '^error before: [0-9.]+ dB RMS, largest [0-9.]+ dB at [0-9.]+ Hz$' && echo "$out" | grep -Eq '^error after: [0-9.]+ dB RMS, largest [0-9.]+ dB at [0-9.]+ Hz$'; echo $?)"
check "fit brings the error below 1 dB RMS over the range" "$(echo "$out" | awk '/^error after:/ { exit !($3 < 1.0) }'; echo $?)"
check "fit prints every band of CH2" "$([ "$(echo "$out" | grep -c '^  band [0-9]*: ')" -eq 12 ]; echo $?)"
sent=$(sed -n 's/.*\] > //p' "$work/err" | grep -v '^FC FD 0A 01 20 F6 00 03 FE FF$')
ch2=$(echo "$sent" | awk '$5 == "02" && $6 ~ /^[1-9A-C]2$/')
check "fit sends CH2's band frames" "$([ -n "$ch2" ]; echo $?)"
# Each frame: band X of CH2 in code 02 X2, switched on (flag 01) exactly when the band is
# printed with values, the type code its label's.
while read -r frame; do
  set -- $frame
  band=$((16#${6:0:1} - 1))
  line=$(echo "$out" | sed -n "s/^  band $band: //p")
  case $line in
    off) want=00 ;; Peak*) want="01 00 00 00" ;; Losh*) want="01 00 00 01" ;; Hish*) want="01 00 00 02" ;; *) want=bad ;;
  esac
  check "fit: the frame of band $band matches '$line'" "$([ "$(echo "$frame" | cut -d' ' -f7-$((6 + $(echo "$want" | wc -w))))" = "$want" ]; echo $?)"
done <<<"$ch2"
check "fit into a ganged channel gives its gang the same bands" "$([ "$(echo "$sent" | awk '$5 == "02" && $6 ~ /1$/ { $6 = ""; print }')" = "$(echo "$ch2" | awk '{ $6 = ""; print }')" ]; echo $?)"
check "fit switches ganging off around the frames" "$([ "$(echo "$sent" | head -n 1)" = 'FC FD 0A 01 05 05 00 00 FE FF' ] && [ "$(echo "$sent" | tail -n 1)" = 'FC FD 0A 01 05 05 00 01 FE FF' ]; echo $?)"
# --dry-run: the same fit, nothing sent after the sync's request.
dry=$("$cli" fit "$work/speaker.txt" --target "$work/flat.txt" --channel 2 --range 100-16000 --simulate --dry-run --trace 2>"$work/err")
check "fit --dry-run exits 0 and prints the same fit" "$([ $? -eq 0 ] && [ "$dry" = "$(echo "$out" | sed '$d')" ]; echo $?)"
check "fit --dry-run sends nothing" "$([ "$(grep -c '\] > ' "$work/err")" -eq 1 ]; echo $?)"
# Only the bands given; a lower boost limit is held by every band.
out=$("$cli" fit "$work/speaker.txt" --target "$work/flat.txt" --channel 3 --bands 2,4-5 --max-boost 2 --simulate --dry-run)
check "fit --bands keeps the others" "$([ "$(echo "$out" | grep -c '^  band [0-9]*: .*(kept)$')" -eq 9 ] && ! echo "$out" | grep -Eq '^  band (2|4|5): .*\(kept\)$'; echo $?)"
check "fit --max-boost 2 holds" "$(echo "$out" | grep -E '^  band (2|4|5): ' | awk '{ for (i = 1; i <= NF; i++) if ($i == "dB" && $(i - 1) > 2.0) bad = 1 } END { exit bad }'; echo $?)"
# The headphone database's CSV: its raw column, or another by name; one it lacks gives no point.
printf 'frequency,error,raw,smoothed\n20,0,3,0\n1000,0,3,0\n20000,0,3,0\n' >"$work/phones.csv"
out=$("$cli" fit "$work/phones.csv" --target "$work/flat.txt" --channel 5 --align none --simulate --dry-run)
check "fit reads the raw column of a headphone CSV" "$(echo "$out" | grep -q "^measurement: $work/phones.csv, 3 points from 20 to 20000 Hz, level from column raw$" && echo "$out" | awk '/^error before:/ { exit !($3 > 2.0) }'; echo $?)"
out=$("$cli" fit "$work/phones.csv" --column Smoothed --target "$work/flat.txt" --channel 5 --align none --simulate --dry-run)
check "fit --column picks another" "$(echo "$out" | grep -q 'level from column smoothed$'; echo $?)"
"$cli" fit "$work/phones.csv" --column target --target "$work/flat.txt" --channel 5 --simulate --dry-run >"$work/out" 2>"$work/err"
check "fit --column of a column the file lacks exits 2 and lists the lines" "$([ $? -eq 2 ] && grep -q "skipped line 2: no level (no column 'target')" "$work/out"; echo $?)"
# The channel's whole EQ as the headphone database's CSV: CH2's high-pass deep down at 20 Hz.
out=$("$cli" curve --channel 2 --csv --simulate)
check "curve --channel exits 0 with frequency,raw and 821 rows" "$([ $? -eq 0 ] && [ "$(echo "$out" | head -n 1)" = frequency,raw ] && [ "$(echo "$out" | grep -c '^[0-9]')" -eq 821 ]; echo $?)"
check "curve --channel holds the high-pass" "$(echo "$out" | awk -F, '$1 == 19.93 { exit !($2 < -40) }'; echo $?)"
# What cannot be fitted: status 2 for arguments and files, 1 when the files share no range.
printf 'frequency,raw\nnone,here\n' >"$work/empty.csv"
while IFS='|' read -r args status; do
  eval "\"\$cli\" fit $args" >/dev/null 2>"$work/err"
  rc=$?
  check "'fit $args' exits $status and says why" "$([ $rc -eq "$status" ] && grep -q 'vemora-cli fit: ' "$work/err" && ! grep -q '\] > ' "$work/err"; echo $?)"
done <<'CASES'
"$work/speaker.txt" --channel 2 --simulate|2
"$work/speaker.txt" --target "$work/flat.txt" --simulate|2
--target "$work/flat.txt" --channel 2 --simulate|2
"$work/speaker.txt" --target "$work/flat.txt" --channel 2 --range 16000-100 --simulate|2
"$work/speaker.txt" --target "$work/flat.txt" --channel 2 --range 100 --simulate|2
"$work/speaker.txt" --target "$work/flat.txt" --channel 2 --bands 0-3 --simulate|2
"$work/speaker.txt" --target "$work/flat.txt" --channel mic --bands 1-12 --simulate|2
"$work/speaker.txt" --target "$work/flat.txt" --channel 2 --max-boost lots --simulate|2
"$work/speaker.txt" --target "$work/flat.txt" --channel 2 --align somewhere --simulate|2
"$work/missing.txt" --target "$work/flat.txt" --channel 2 --simulate|2
"$work/speaker.txt" --target "$work/empty.csv" --channel 2 --simulate|2
"$work/speaker.txt" --target "$work/flat.txt" --channel 2 --range 17000-20000 --simulate --trace|1
"$work/speaker.txt" --target "$work/flat.txt" --channel 2 --align 50 --simulate --trace|1
CASES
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
commands="curve devices sync decode export push show diff presets recall store filters fit serve token"
for c in $commands; do
  check "vemora-cli --help lists $c" "$(echo "$out" | grep -Eq "^  $c "; echo $?)"
  for h in --help -h; do
    help=$("$cli" $c $h 2>/dev/null)
    check "$c $h exits 0" $?
    check "$c $h: usage and an example" "$(echo "$help" | grep -q "^usage: vemora-cli $c" && echo "$help" | sed -n '/^examples\?:$/,$p' | grep -q "vemora-cli $c"; echo $?)"
  done
  check "the man page describes $c" "$(grep -q "^\.B $c\( \|$\)" "$here/../../packaging/linux/vemora-cli.1.in"; echo $?)"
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
vemora-cli ''|curve decode devices diff export filters fit presets push recall serve show store sync token
vemora-cli s|serve show store sync
vemora-cli -|--help --version
vemora-cli curve ''|--channel --help hpf lpf peq
vemora-cli curve --channel 2 --|--csv --help --simulate --trace
vemora-cli fit speaker.txt --t|--target --target-column --trace
vemora-cli fit speaker.txt --align ''|best none
vemora-cli curve peq --type ''|Hish Losh Noch Pass Peak
vemora-cli curve lpf --type 1|1 10 11 12
vemora-cli curve peq --freq ''|
vemora-cli sync --json --|--help --simulate --trace
vemora-cli decode -|--help --json --state
vemora-cli recall ''|1 2 3 4 5 6 7 8
vemora-cli store ''|1 2 3 4 5 6 7
vemora-cli store 3 --n|--name
vemora-cli store 3 --name ''|
vemora -|--help --simulate --simulate-locked --trace --version
vemora --simulate-locked ''|
vemora --simulate --t|--trace
vemora-cli f|filters fit
vemora-cli filters ''|--help export import show
vemora-cli filters import room.txt --channel 1|1 10 11 12
vemora-cli filters import room.txt --channel m|mic
vemora-cli filters import room.txt --channel 3 --|--help --preamp --simulate --trace
vemora-cli filters export --|--channel --help --simulate --trace
vemora-cli filters show room.txt --|--channel --help --preamp
vemora-cli token ''|--help add list max revoke
vemora-cli token add bar --role ''|admin operator viewer
CASES
for c in $commands; do
  words=(vemora-cli "$c")
  [ "$c" = curve ] && words+=(peq)
  [ "$c" = filters ] && words+=(import)
  [ "$c" = token ] && words+=(add)
  offered=" $(complete_line "${words[@]}" --) "
  # The channel's curve is the command's other form.
  [ "$c" = curve ] && offered="$offered $(complete_line vemora-cli curve --) $(complete_line vemora-cli curve --channel 2 --) "
  for option in $("$cli" $c --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
    check "completion offers $c $option" "$(case $offered in *" $option "*) echo 0 ;; *) echo 1 ;; esac)"
  done
done
work=$(mktemp -d)
mkdir "$work/rooms" "$work/rooms/old"
touch "$work/rooms/a.eff" "$work/rooms/B.EFF" "$work/rooms/notes.txt" "$work/rooms/EQ.TXT" "$work/rooms/with space.eff"
for c in push show diff export; do
  got=$(cd "$work" && complete_line vemora-cli "$c" rooms/)
  check "completion of $c offers effect files and folders" "$([ "$got" = "rooms/B.EFF rooms/a.eff rooms/old/ rooms/with space.eff" ]; echo $?)"
done
# Filter lists: *.txt files and folders; any file when no *.txt file matches. The editor: one
# effect file.
while IFS='|' read -r line want; do
  eval "words=($line)"
  got=$(cd "$work" && complete_line "${words[@]}")
  check "completion of '$line' is '$want' (got '$got')" "$([ "$got" = "$want" ]; echo $?)"
done <<'CASES'
vemora-cli filters import rooms/|rooms/EQ.TXT rooms/notes.txt rooms/old/
vemora-cli filters show rooms/n|rooms/notes.txt
vemora-cli filters import rooms/w|rooms/with space.eff
vemora-cli filters export --channel 3 rooms/|rooms/EQ.TXT rooms/notes.txt rooms/old/
vemora rooms/|rooms/B.EFF rooms/a.eff rooms/old/ rooms/with space.eff
vemora --simulate-locked E9F6 --trace rooms/|rooms/B.EFF rooms/a.eff rooms/old/ rooms/with space.eff
vemora --simulate-locked ''|
vemora rooms/a.eff rooms/|
vemora rooms/a.eff --t|--trace
CASES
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
