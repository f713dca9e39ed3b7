# Level 2, area 2: a low roof where pots cling, then a higher hall for the knights.
height 34
wobble 0.6
#  x  ceiling floor
   0    8     26
  15    8     26
  30   10     26
  75   11     27
  90    7     28
 110    5     28
 125    9     26
 160   10     27
 175    7     27
 199    7     26
