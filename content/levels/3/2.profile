# Level 3, area 2: a squeeze that opens into a wide chamber, then squeezes again.
height 40
wobble 0.6
#  x  ceiling floor
   0    18     26
  20    17     25
  35    15     23
  55    17     25
  70    20     32
  90    23     35
 120    23     35
 140    20     32
 155    18     26
 175    17     25
 199    18     26
