#!/usr/bin/env bash
# Makes the game's sound clips with sox (Debian package sox with libsox-fmt-all or libsox-fmt-ogg):
#   bash tools/audio/make-sounds.sh
# Writes assets/Resources/Audio/{select,Popup,Error,Error2,undo,Lofi1}.ogg. Everything is synthesised
# here; nothing is sampled. Effects are short, soft and peak well below full scale; "Lofi1" is a
# 24 s loop (80 bpm, eight bars) whose tail is folded back onto its start so that it repeats without
# a seam.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=assets/Resources/Audio
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fx() { # fx NAME sox-synth-and-effects... : a mono 22050 Hz effect normalised to -6 dBFS
    local name=$1
    shift
    sox -q -n -r 22050 -c 1 -b 16 "$tmp/$name.wav" "$@"
    sox -q "$tmp/$name.wav" -C 2 "$out/$name.ogg" gain -n -6
}

# A soft two-partial pip.
sox -q -n -r 22050 -c 1 -b 16 "$tmp/a.wav" synth 0.11 sine 1318.5 fade q 0.003 0.11 0.09
sox -q -n -r 22050 -c 1 -b 16 "$tmp/b.wav" synth 0.11 sine 1975.5 fade q 0.003 0.11 0.1 gain -12
sox -q -m -v 1 "$tmp/a.wav" -v 1 "$tmp/b.wav" "$tmp/select.wav"
sox -q "$tmp/select.wav" -C 2 "$out/select.ogg" gain -n -6

# A rising bubble.
fx Popup synth 0.17 sine 480-1040 fade q 0.006 0.17 0.12 lowpass 3000

# Two low, muted steps down.
sox -q -n -r 22050 -c 1 -b 16 "$tmp/e1.wav" synth 0.13 triangle 311.1 fade q 0.005 0.13 0.06 lowpass 1400
sox -q -n -r 22050 -c 1 -b 16 "$tmp/e2.wav" synth 0.18 triangle 233.1 fade q 0.005 0.18 0.12 lowpass 1200
sox -q "$tmp/e1.wav" "$tmp/e2.wav" "$tmp/Error.wav"
sox -q "$tmp/Error.wav" -C 2 "$out/Error.ogg" gain -n -6

# A falling boop (also the export sound).
fx Error2 synth 0.26 sine 680-300 fade q 0.006 0.26 0.16 lowpass 2400

# A quick soft swish down.
fx undo synth 0.15 sine 900-500 fade q 0.004 0.15 0.1 lowpass 2600

# ---------------------------------------------------------------- Lofi1
rate=44100
beat=0.75 # 80 bpm
bar=3     # four beats
bars=8

tone() { # tone FILE LENGTH FREQ TYPE FADEIN FADEOUT GAIN
    sox -q -n -r $rate -c 1 -b 16 "$1" synth "$2" "$4" "$3" fade q "$5" "$2" "$6" gain "$7"
}

at() { # at FILE START : delays a clip so that it starts at START seconds
    sox -q "$1" "$1.at.wav" pad "$2"
    mv "$1.at.wav" "$1"
}

mixall() { # mixall OUT VOLUME IN... : sums the inputs, each scaled by VOLUME
    local outf=$1 vol=$2
    shift 2
    local args=()
    for f in "$@"; do args+=(-v "$vol" "$f"); done
    if [ ${#args[@]} -eq 2 ]; then cp "$1" "$outf"; else sox -q -m "${args[@]}" "$outf"; fi
}

freq() { # note name to Hz
    case $1 in
    C2) echo 65.41 ;; D2) echo 73.42 ;; E2) echo 82.41 ;; F2) echo 87.31 ;; G2) echo 98.00 ;;
    C3) echo 130.81 ;; D3) echo 146.83 ;; E3) echo 164.81 ;; F3) echo 174.61 ;; G3) echo 196.00 ;;
    A3) echo 220.00 ;; B3) echo 246.94 ;; C4) echo 261.63 ;; D4) echo 293.66 ;; E4) echo 329.63 ;;
    F4) echo 349.23 ;; G4) echo 392.00 ;; A4) echo 440.00 ;; B4) echo 493.88 ;; C5) echo 523.25 ;;
    D5) echo 587.33 ;; E5) echo 659.26 ;; G5) echo 783.99 ;;
    esac
}

# One drum bar: soft kick on 1 and 3 (and the "and" of 3), brushed hats on the off-beats, a muted
# snare on 2 and 4.
sox -q -n -r $rate -c 1 -b 16 "$tmp/kick.wav" synth 0.3 sine 95-42 fade q 0.002 0.3 0.22 gain -4
sox -q -n -r $rate -c 1 -b 16 "$tmp/hat.wav" synth 0.06 whitenoise gain -26 highpass 7000 fade q 0.001 0.06 0.05
sox -q -n -r $rate -c 1 -b 16 "$tmp/snare.wav" synth 0.18 pinknoise gain -16 bandpass 1800 1.2q fade q 0.002 0.18 0.15
drums=()
i=0
for spec in kick:0 kick:2 kick:2.5 snare:1 snare:3 hat:0.5 hat:1.5 hat:2.5 hat:3.5; do
    kind=${spec%%:*}
    pos=${spec#*:}
    f="$tmp/d$i.wav"
    cp "$tmp/$kind.wav" "$f"
    at "$f" "$(echo "$pos * $beat" | bc -l)"
    drums+=("$f")
    i=$((i + 1))
done
mixall "$tmp/drumbar.wav" 1 "${drums[@]}"

# Chords, one a bar: Fmaj7 Em7 Dm7 Cmaj7, twice; roots for the bass; a sparse bell melody.
chords=("F3 A3 C4 E4" "E3 G3 B3 D4" "D3 F3 A3 C4" "C3 E3 G3 B3")
roots=(F2 E2 D2 C2)
melody=("A4:0 C5:1.5 E5:2.5" "G4:0.5 B4:2" "F4:0 A4:1.5 C5:3" "E4:0.5 G4:2 D5:2.5"
    "A4:0 E5:1 C5:2.5" "B4:0.5 G4:2" "A4:0 F4:1.5 D5:2.5" "G4:0 E4:1.5 C5:3")
parts=()
for ((b = 0; b < bars; b++)); do
    c=${chords[b % 4]}
    start=$(echo "$b * $bar" | bc -l)
    n=0
    for note in $c; do
        f=$(freq "$note")
        # Warm pad: a sine a little longer than the bar, so chords overlap softly.
        tone "$tmp/p${b}_$n.wav" 3.6 "$f" sine 0.35 0.9 -17
        at "$tmp/p${b}_$n.wav" "$start"
        parts+=("$tmp/p${b}_$n.wav")
        # Electric-piano stabs on 1 and the "and" of 2.
        for pos in 0 1.5; do
            sox -q -n -r $rate -c 1 -b 16 "$tmp/k${b}_${n}_$pos.wav" synth 1.4 pluck "$(echo "$f * 2" | bc -l)" \
                fade q 0.004 1.4 1.0 lowpass 1800 gain -21
            at "$tmp/k${b}_${n}_$pos.wav" "$(echo "$start + $pos * $beat" | bc -l)"
            parts+=("$tmp/k${b}_${n}_$pos.wav")
        done
        n=$((n + 1))
    done
    r=$(freq "${roots[b % 4]}")
    for pos in 0 2; do
        tone "$tmp/bs${b}_$pos.wav" 1.3 "$r" triangle 0.01 0.5 -12
        sox -q "$tmp/bs${b}_$pos.wav" "$tmp/bs${b}_$pos.l.wav" lowpass 400
        mv "$tmp/bs${b}_$pos.l.wav" "$tmp/bs${b}_$pos.wav"
        at "$tmp/bs${b}_$pos.wav" "$(echo "$start + $pos * $beat" | bc -l)"
        parts+=("$tmp/bs${b}_$pos.wav")
    done
    m=0
    for spec in ${melody[b]}; do
        f=$(freq "${spec%%:*}")
        pos=${spec#*:}
        tone "$tmp/m${b}_$m.wav" 1.2 "$f" sine 0.008 1.1 -19
        at "$tmp/m${b}_$m.wav" "$(echo "$start + $pos * $beat" | bc -l)"
        parts+=("$tmp/m${b}_$m.wav")
        m=$((m + 1))
    done
    cp "$tmp/drumbar.wav" "$tmp/dr$b.wav"
    at "$tmp/dr$b.wav" "$start"
    parts+=("$tmp/dr$b.wav")
done
# Headroom for the sum; the result is normalised at the end.
mixall "$tmp/full.wav" 0.3 "${parts[@]}"
sox -q "$tmp/full.wav" "$tmp/wet.wav" lowpass 4200 pad 0 2 reverb 35 50 60

# Fold everything past the loop's end back onto its start: the loop then repeats seamlessly.
len=$(echo "$bars * $bar" | bc -l)
sox -q "$tmp/wet.wav" "$tmp/main.wav" trim 0 "$len"
sox -q "$tmp/wet.wav" "$tmp/tail.wav" trim "$len"
sox -q -m -v 1 "$tmp/main.wav" -v 1 "$tmp/tail.wav" "$tmp/loop.wav"
sox -q "$tmp/loop.wav" -C 3 "$out/Lofi1.ogg" trim 0 "$len" gain -n -3

for f in select Popup Error Error2 undo Lofi1; do
    printf '%-8s %6s s %7s bytes\n' "$f" "$(soxi -D "$out/$f.ogg")" "$(stat -c %s "$out/$f.ogg")"
done
