# The rapid cannon's dry pop: a quick falling blip over a puff of noise.
# Rapid fire repeats it every fourth tick, so it sits well below the other effects.
set -e
sox -R -m \
  "|sox -R -n -r 22050 -c 1 -p synth 0.09 sine 1100:180 fade t 0.002 0.09 0.07" \
  "|sox -R -n -r 22050 -c 1 -p synth 0.06 pinknoise vol 0.5 lowpass 2500 fade t 0.001 0.06 0.055" \
  -r 22050 -c 1 -b 16 "$1" gain -n -6
