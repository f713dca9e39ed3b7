# Level 2, area 1: a tall cave with room overhead for hornets.
height 40
wobble 0.8
#  x  ceiling floor
   0   10     32
  15    8     32
  30    4     33
  50    3     34
  70    5     31
  85    3     33
 100    2     35
 120    4     32
 140    3     34
 160    6     32
 179    8     31
