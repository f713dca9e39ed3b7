# A small hand-bell, struck once: inharmonic partials that ring down, and a soft strike click.
set -e
p() { echo "|sox -R -n -r 22050 -c 1 -p synth $1 sine $2 fade l 0.003 $1 $3 vol $4"; }
sox -R -m \
  "$(p 1.1 1568 1.08 1.0)" \
  "$(p 0.8 3920 0.78 0.45)" \
  "$(p 0.5 5800 0.48 0.22)" \
  "$(p 1.1 1574 1.08 0.5)" \
  "|sox -R -n -r 22050 -c 1 -p synth 0.03 whitenoise vol 0.2 highpass 3000 fade t 0 0.03 0.03" \
  -r 22050 -c 1 -b 16 "$1" gain -n -3
