# Level 5, area 4: the queen's bigger nest.
height 46
wobble 0.8
#  x  ceiling floor
   0    18     34
  10    19     38
  25    22     41
  55    23     42
  85    22     41
 100    19     38
 109    17     34
