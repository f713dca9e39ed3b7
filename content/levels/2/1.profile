# Level 2, area 1: a tall cave with room overhead for hornets.
height 40
wobble 0.8
#  x  ceiling floor
   0    22     32
  15    21     32
  30    19     33
  45    21     34
  55    24     34   # a hanging rock
  62    20     33
  80    19     31
  95    21     34
 110    19     29   # a boulder on the floor
 118    20     34
 140    15     34
 160    20     32
 179    21     31
