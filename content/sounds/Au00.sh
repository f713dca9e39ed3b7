# A shot landing on something soft: a squelchy wobbling drop over a wet slap of noise.
set -e
sox -R -m \
  "|sox -R -n -r 22050 -c 1 -p synth 0.22 sine 520:140 tremolo 38 70 fade t 0.003 0.22 0.15" \
  "|sox -R -n -r 22050 -c 1 -p synth 0.12 pinknoise vol 0.5 bandpass 700 1.2q fade t 0.001 0.12 0.11" \
  -r 22050 -c 1 -b 16 "$1" gain -n -4
