# Level 5, area 4: the queen's bigger nest.
height 46
wobble 0.8
#  x  ceiling floor
   0    21     34
  10    22     38
  25    25     41
  55    26     42
  85    25     41
 100    22     38
 109    20     34
