# Level 5, area 4: the queen's bigger nest.
height 46
wobble 0.8
#  x  ceiling floor
   0   12     34
  10    8     38
  25    4     41
  55    2     42
  85    4     41
 100    8     38
 109   10     34
