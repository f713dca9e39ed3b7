# Level 4, area 4: a bowl-shaped hall.
height 42
wobble 0.7
#  x  ceiling floor
   0    19     30
  12    20     32
  30    22     34
  60    24     36
  90    22     34
 108    20     32
 119    19     30
