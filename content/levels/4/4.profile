# Level 4, area 4: a bowl-shaped hall.
height 42
wobble 0.7
#  x  ceiling floor
   0    8     30
  12    6     32
  30    4     34
  60    3     36
  90    4     34
 108    6     32
 119    8     30
