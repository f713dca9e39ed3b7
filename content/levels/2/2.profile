# Level 2, area 2: a low roof where pots cling, then a higher hall for the knights.
height 34
wobble 0.6
#  x  ceiling floor
   0    18     26
  15    18     26
  30    18     26
  50    19     27
  75    19     27
  90    18     28
 110    16     28
 125    17     26
 140    18     27
 160    18     27
 175    17     27
 199    17     26
