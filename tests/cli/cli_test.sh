#!/usr/bin/env bash
# Runs vemora-cli as a user would and checks what it prints and returns.
set -u
cli="$1"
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
check "curve peq row 0 is 10 Hz, 0 dB" "$(echo "$out" | grep -qx '0,10,0.000000'; echo $?)"
check "curve peq +12 dB at index 468" "$(echo "$out" | grep -qx '468,1007,12.000000'; echo $?)"

# Crossovers by label and by code give the same curve.
a=$("$cli" curve lpf --type "LR 24dB" --freq 1007)
b=$("$cli" curve lpf --type 6 --freq 1007)
check "label and code agree" "$([ "$a" = "$b" ]; echo $?)"
check "LR 24dB is -6.02 dB at the corner" "$(echo "$a" | grep -q '^468,1007,-6.020'; echo $?)"

# Bad arguments: one line on stderr, status 2.
for args in "curve peq --type Wobble --freq 100" "curve hpf --type 13 --freq 100" \
            "curve peq --type Peak --freq abc" "curve" "nosuchcommand"; do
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
# A read error is not empty input: nothing on stdout, the reason on stderr, status 1.
for args in "decode" "decode --json"; do
  out=$("$cli" $args </ 2>/tmp/vemora-cli-err.$$)
  rc=$?
  check "'$args' of a directory exits 1" "$([ $rc -eq 1 ]; echo $?)"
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
check "push runs to its end" "$([ $? -eq 0 ] && [ "$out" = "Inport finished!" ]; echo $?)"
printf '[OTHER]\nA=1\n' >"$work/other.ini"
"$cli" push "$work/other.ini" --simulate >/dev/null 2>"$work/err"
check "push of a file that is no effect file exits 1" "$([ $? -eq 1 ] && grep -q 'not an effect file' "$work/err"; echo $?)"
"$cli" show "$work/missing.eff" >/dev/null 2>&1
check "show of a missing file exits 1" "$([ $? -eq 1 ]; echo $?)"
rm -rf "$work"

# Output that cannot be written is a failure, not a cut-short success.
if [ -w /dev/full ]; then
  "$cli" curve peq --type Peak --freq 100 >/dev/full 2>/dev/null
  check "curve to a full disk exits 1" "$([ $? -eq 1 ]; echo $?)"
  printf 'FC FD 0A 01 12 34 56 78 FE FF' | "$cli" decode >/dev/full 2>/dev/null
  check "decode to a full disk exits 1" "$([ $? -eq 1 ]; echo $?)"
  "$cli" sync --simulate >/dev/full 2>/dev/null
  check "sync to a full disk exits 1" "$([ $? -eq 1 ]; echo $?)"
fi

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
