# The main cannon: a rumbling boom of filtered noise over a low falling thump.
set -e
sox -R -m \
  "|sox -R -n -r 11025 -c 1 -p synth 1.0 brownnoise vol 0.8 lowpass 900 fade l 0.005 1.0 0.95" \
  "|sox -R -n -r 11025 -c 1 -p synth 0.45 sine 110:38 fade t 0.002 0.45 0.4" \
  "|sox -R -n -r 11025 -c 1 -p synth 0.05 whitenoise vol 0.4 fade t 0 0.05 0.05" \
  -r 11025 -c 1 -b 16 "$1" gain -n -1
