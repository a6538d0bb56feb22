#!/usr/bin/env bash
# The game's sound effects and tunes, made from nothing with sox so every sound is our own.
#
# usage: sound_recipes.sh RECIPE SECONDS OUT.wav [ARG...]
#        sound_recipes.sh --list      (one recipe a line, tunes as "tune NAME")
#
# Effects take SECONDS as their length. A tune (`tune NAME`) is fitted to SECONDS exactly: its
# tempo follows from its beat count, and the reverb tail is folded back onto the start so the
# clip loops without a gap or a click.
set -euo pipefail

fail() { echo "sound_recipes: $*" >&2; exit 1; }
effects=(pop click sparkle snap whoosh splash squeak cut)
tunes=(home lesson clinic salon game)
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${effects[@]}"
  printf 'tune %s\n' "${tunes[@]}"
  exit 0
fi
[ $# -ge 3 ] || fail "usage: sound_recipes.sh RECIPE SECONDS OUT.wav [ARG...]"
recipe="$1"; len="$2"; out="$3"; shift 3
command -v sox >/dev/null 2>&1 || fail "'sox' is not installed (Debian package sox; ./x setup installs it)"

rate=44100
work="$(mktemp -d "${TMPDIR:-/tmp}/baghche-sound.XXXXXX")"
trap 'rm -rf "$work"' EXIT

calc() { awk "BEGIN { printf \"%.4f\", $* }"; }
# Makes a mono sound from nothing. Working files are 32-bit float, so mixing many quiet parts
# keeps its detail until the final level is set.
gen() { local f="$1"; shift; sox -n -r "$rate" -c 1 -e floating-point -b 32 "$f" "$@"; }
# Mixes parts; sox scales each by 1/n so the sum cannot clip, and the level is set afterwards.
mixAll() { local o="$1"; shift; if [ $# -eq 1 ]; then cp "$1" "$o"; else sox -m "$@" "$o"; fi; }
# Headroom before a reverb, which clips on its own output otherwise.
room() { sox "$1" "$2" norm -10 reverb "${@:3}"; }
# Finishes an effect: exact length, a few ms of fade so it never clicks, and a peak level (default
# -3 dB). Pure tones sound much louder than noisy ones at the same peak, so those pass a lower one
# to sit level with the voices.
finish() {
  sox "$1" "$work/long.wav" pad 0 "$len"
  sox "$work/long.wav" -b 16 -e signed-integer "$out" trim 0 "$len" fade q 0.002 "$len" 0.01 norm "${2:--3}"
}

# A small glassy bell: a sine and a quieter inharmonic partial, dying away quickly.
bell() { # FILE NOTE RING ONSET VOLUME
  local hz half; hz="$(noteHz "$2")"; half="$(calc "$3 * 0.5")"
  gen "$1.lo.wav" synth "$3" sine "$hz" fade l 0.002 "$3" "$3" vol "$5" pad "$4"
  gen "$1.hi.wav" synth "$half" sine "$(calc "$hz * 2.76")" fade l 0.002 "$half" "$half" vol "$(calc "$5 * 0.25")" pad "$4"
  mixAll "$1" "$1.lo.wav" "$1.hi.wav"
}

noteHz() { # C5, F#4, Bb3 -> Hz (A4 = 440)
  local n="$1" letter acc oct semis
  [[ "$n" =~ ^([A-G])(#|b)?(-?[0-9])$ ]] || fail "bad note '$n'"
  letter="${BASH_REMATCH[1]}"; acc="${BASH_REMATCH[2]}"; oct="${BASH_REMATCH[3]}"
  case "$letter" in C) semis=-9;; D) semis=-7;; E) semis=-5;; F) semis=-4;; G) semis=-2;; A) semis=0;; B) semis=2;; esac
  [ "$acc" = "#" ] && semis=$((semis + 1)); [ "$acc" = "b" ] && semis=$((semis - 1))
  calc "440 * 2 ^ (($semis + 12 * ($oct - 4)) / 12)"
}

pop() { # a bubble: a quick upward sine sweep
  gen "$work/a.wav" synth "$len" sine 320:1100 fade q 0.002 "$len" "$(calc "$len * 0.7")"
  finish "$work/a.wav" -10
}

click() { # a soft wooden tick for buttons
  gen "$work/a.wav" synth "$len" sine 1900:700 fade q 0.001 "$len" "$(calc "$len * 0.9")"
  gen "$work/b.wav" synth "$len" pluck 1200 fade l 0.001 "$len" "$len" vol 0.5
  mixAll "$work/m.wav" "$work/a.wav" "$work/b.wav"
  finish "$work/m.wav" -6
}

sparkle() { # a quick rising run of bells, C major
  local notes=(C6 E6 G6 C7 E7) i=0 files=()
  local ring; ring="$(calc "$len * 0.7")"
  for n in "${notes[@]}"; do
    bell "$work/s$i.wav" "$n" "$ring" "$(calc "$i * $len * 0.06")" "$(calc "1 - $i * 0.1")"
    files+=("$work/s$i.wav"); i=$((i + 1))
  done
  mixAll "$work/m.wav" "${files[@]}"
  room "$work/m.wav" "$work/r.wav" 40 50 60
  finish "$work/r.wav"
}

snap() { # a puzzle piece clicking into place: a short bright tick over a small low thump
  gen "$work/a.wav" synth 0.05 whitenoise vol 0.5 band 3200 1200 fade q 0.001 0.05 0.045 vol 0.6
  gen "$work/b.wav" synth "$len" sine 260:110 fade q 0.001 "$len" "$(calc "$len * 0.9")"
  mixAll "$work/m.wav" "$work/a.wav" "$work/b.wav"
  finish "$work/m.wav" -8
}

whoosh() { # air moving past: filtered noise that swells and fades
  gen "$work/a.wav" synth "$len" pinknoise vol 0.5 highpass 250 lowpass 1800 \
    fade h "$(calc "$len * 0.45")" "$len" "$(calc "$len * 0.55")" phaser 0.7 0.8 3 0.4 0.6 -t
  finish "$work/a.wav"
}

splash() { # a splash of water and a few droplets after it
  gen "$work/a.wav" synth "$len" whitenoise vol 0.5 lowpass 3000 highpass 200 fade l 0.004 "$len" "$(calc "$len * 0.95")" vol 0.7
  local i=0 files=("$work/a.wav")
  for d in "0.06 650:1500" "0.16 800:1900" "0.27 700:1700" "0.36 900:2100"; do
    set -- $d
    gen "$work/d$i.wav" synth 0.07 sine "$2" fade q 0.002 0.07 0.05 vol 0.5 pad "$(calc "$1 * $len / 0.5")"
    files+=("$work/d$i.wav"); i=$((i + 1))
  done
  mixAll "$work/m.wav" "${files[@]}"
  room "$work/m.wav" "$work/r.wav" 30 50 40
  finish "$work/r.wav" -6
}

squeak() { # a rubber toy: up then down, with a little reed from a triangle wave
  local up down
  up="$(calc "$len * 0.45")"; down="$(calc "$len * 0.55")"
  gen "$work/a.wav" synth "$up" triangle 950:1550 fade q 0.01 "$up" 0
  gen "$work/b.wav" synth "$down" triangle 1550:1150 fade q 0 "$down" "$(calc "$down * 0.6")"
  sox "$work/a.wav" "$work/b.wav" "$work/m.wav" lowpass 4000
  finish "$work/m.wav" -10
}

cut() { # scissors: snip, snip
  local gap; gap="$(calc "$len * 0.5")"
  gen "$work/a.wav" synth 0.04 whitenoise vol 0.5 highpass 2500 band 5000 2000 fade q 0.001 0.04 0.035
  gen "$work/b.wav" synth 0.04 whitenoise vol 0.5 highpass 2500 band 6000 2000 fade q 0.001 0.04 0.035 pad "$gap"
  mixAll "$work/m.wav" "$work/a.wav" "$work/b.wav"
  finish "$work/m.wav"
}

# --- tunes ----------------------------------------------------------------------------------
# Each tune is a melody and a bass line of NOTE:BEATS tokens ("r" rests) with the same number of
# beats. Major keys, marimba-like plucked notes with a soft sine body, bass an octave or two down.
tuneNotes() {
  case "$1" in
    home) # C major, I-V-vi-IV, bright and friendly
      melody="C5:1 E5:1 G5:1 E5:1  D5:1 G5:1 B4:2  C5:1 E5:1 A5:1 G5:1  F5:1 E5:1 D5:2
              E5:1 G5:1 C6:1 B5:0.5 A5:0.5  G5:1 D5:1 B4:1 D5:1  C5:1 F5:1 A5:1 D5:1  E5:1 D5:1 C5:2"
      bass="C3:2 G3:2 G2:2 D3:2 A2:2 E3:2 F2:2 C3:2 C3:2 G3:2 G2:2 D3:2 F2:2 C3:2 C3:4" ;;
    lesson) # F major, slow and calm so a child can concentrate
      melody="A4:1 C5:1 F5:2  E5:1 D5:1 C5:2  D5:1 F5:1 A5:2  G5:1 F5:1 D5:2
              C5:1 F5:1 A5:1 G5:1  E5:1 G5:1 C5:2  D5:1 Bb4:1 D5:1 E5:1  F5:4"
      bass="F2:4 C3:4 D3:4 Bb2:4 F2:4 C3:4 Bb2:4 F2:4" ;;
    clinic) # G major, gentle and reassuring
      melody="B4:1 D5:1 G5:1 D5:1  A4:1 D5:1 F#5:2  G5:1 E5:1 B4:1 E5:1  C5:1 E5:1 G5:2
              D5:0.5 E5:0.5 D5:1 B4:1 G4:1  A4:1 F#5:1 E5:1 D5:1  E5:1 C5:1 E5:1 G5:1  G5:4"
      bass="G2:2 D3:2 D2:2 A2:2 E2:2 B2:2 C3:2 G2:2 G2:2 D3:2 D2:2 A2:2 C3:2 G2:2 G2:4" ;;
    salon) # D major, bouncy eighths for dressing up
      melody="F#5:0.5 A5:0.5 F#5:0.5 D5:0.5 A4:1 D5:1  E5:0.5 A5:0.5 E5:0.5 C#5:0.5 A4:2
              D5:0.5 F#5:0.5 B5:1 A5:1 F#5:1  G5:0.5 F#5:0.5 E5:0.5 D5:0.5 B4:2
              A4:0.5 D5:0.5 F#5:0.5 A5:0.5 D6:1 A5:1  C#6:0.5 B5:0.5 A5:0.5 E5:0.5 C#5:2
              B4:0.5 D5:0.5 G5:0.5 B5:0.5 A5:1 G5:0.5 E5:0.5  D5:1 A4:1 D5:2"
      bass="D3:2 A2:2 A2:2 E3:2 B2:2 F#3:2 G2:2 D3:2 D3:2 A2:2 A2:2 E3:2 G2:2 D3:2 D3:4" ;;
    game) # F major, playful arpeggios for the mini-games
      melody="C5:0.5 F5:0.5 A5:0.5 F5:0.5 C5:0.5 F5:0.5 A5:1  D5:0.5 F5:0.5 A5:0.5 F5:0.5 D5:1 A4:1
              Bb4:0.5 D5:0.5 F5:0.5 D5:0.5 Bb5:1 A5:1  G5:0.5 E5:0.5 C5:0.5 E5:0.5 G5:2
              A5:0.5 G5:0.5 F5:0.5 A5:0.5 C6:1 A5:1  F5:0.5 E5:0.5 D5:0.5 F5:0.5 A5:2
              D5:1 F5:1 E5:1 G5:1  F5:3 r:1"
      bass="F2:2 C3:2 D3:2 A2:2 Bb2:2 F2:2 C3:2 G2:2 F2:2 C3:2 D3:2 A2:2 Bb2:2 C3:2 F2:4" ;;
    *) fail "unknown tune '$1' (known: ${tunes[*]})" ;;
  esac
}

beatsOf() { local total=0 t; for t in $1; do total="$(calc "$total + ${t#*:}")"; done; echo "$total"; }

# Renders one line of NOTE:BEATS tokens; every note rings past its beat and is laid at its onset.
renderLine() { # PREFIX TOKENS BEAT_SECONDS RING_EXTRA VOLUME -> prints the files made
  local prefix="$1" tokens="$2" beat="$3" extra="$4" vol="$5" at=0 i=0 t note beats ring
  for t in $tokens; do
    note="${t%%:*}"; beats="${t#*:}"
    if [ "$note" != r ]; then
      ring="$(calc "$beats * $beat + $extra")"
      # Two generated channels (pluck and sine) folded into one note.
      sox -r "$rate" -c 2 -n -e floating-point -b 32 "$work/$prefix$i.wav" \
        synth "$ring" pluck "$note" sine "$note" remix 1v0.65,2v0.35 \
        fade l 0.004 "$ring" "$(calc "$ring * 0.98")" vol "$vol" pad "$at"
      echo "$work/$prefix$i.wav"
    fi
    at="$(calc "$at + $beats * $beat")"; i=$((i + 1))
  done
}

tune() {
  [ $# -eq 1 ] || fail "tune needs a name"
  local melody bass
  tuneNotes "$1"
  local mb bb; mb="$(beatsOf "$melody")"; bb="$(beatsOf "$bass")"
  [ "$mb" = "$bb" ] || fail "tune '$1': melody has $mb beats but bass has $bb"
  local beat; beat="$(calc "$len / $mb")"
  local files=()
  mapfile -t -O 0 files < <(renderLine m "$melody" "$beat" 0.9 0.8; renderLine b "$bass" "$beat" 0.4 0.55)
  # Pads every file to loop length plus tail so the mix has one known length.
  local tail=2.5 total
  total="$(calc "$len + $tail")"
  gen "$work/silence.wav" trim 0 "$total"
  mixAll "$work/mix.wav" "$work/silence.wav" "${files[@]}"
  sox "$work/mix.wav" "$work/low.wav" lowpass 3200
  room "$work/low.wav" "$work/rev.wav" 45 50 70
  # Fold the ringing after the loop point back onto the start so the loop is seamless.
  sox "$work/rev.wav" "$work/head.wav" trim 0 "$len"
  sox "$work/rev.wav" "$work/tail.wav" trim "$len"
  mixAll "$work/loop.wav" "$work/head.wav" "$work/tail.wav"
  sox "$work/loop.wav" -b 16 -e signed-integer "$out" trim 0 "$len" norm -4
}

if [ "$recipe" = tune ] || [[ " ${effects[*]} " == *" $recipe "* ]]; then
  "$recipe" "$@"
else
  fail "unknown recipe '$recipe' (known: ${effects[*]} tune)"
fi
