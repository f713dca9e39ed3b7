# Level 2, area 3: a round hall to fight in.
height 38
wobble 0.7
#  x  ceiling floor
   0    8     30
  15    6     30
  35    4     32
  60    3     33
  90    3     34
 120    4     32
 145    6     30
 159    7     30
