# The cat hurt: a short rising-then-falling squeal ("nya!") through a nasal band.
set -e
sox -R \
  "|sox -R -n -r 11025 -c 1 -p synth 0.08 sawtooth 620:1150 vol 0.5" \
  "|sox -R -n -r 11025 -c 1 -p synth 0.2 sawtooth 1150:560 vol 0.5" \
  -r 11025 -c 1 -b 16 "$1" bandpass 1400 0.9q lowpass 3500 tremolo 24 25 fade t 0.01 0.28 0.12 gain -n -2
