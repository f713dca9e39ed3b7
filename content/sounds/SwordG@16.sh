# A bright metallic clink: high inharmonic partials with a short ring and a hard attack.
set -e
p() { echo "|sox -R -n -r 16000 -c 1 -p synth $1 sine $2 fade l 0 $1 $1 vol $3"; }
sox -R -m \
  "$(p 0.4 2380 1.0)" \
  "$(p 0.35 3710 0.7)" \
  "$(p 0.3 5230 0.5)" \
  "$(p 0.2 6890 0.3)" \
  "|sox -R -n -r 16000 -c 1 -p synth 0.015 whitenoise vol 0.3 highpass 4000" \
  -r 16000 -c 1 -b 16 "$1" gain -n -3
