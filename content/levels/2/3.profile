# Level 2, area 3: a round hall to fight in.
height 38
wobble 0.7
#  x  ceiling floor
   0    19     30
  15    18     30
  35    20     32
  60    21     33
  90    22     34
 120    20     32
 145    18     30
 159    18     30
