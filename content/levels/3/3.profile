# Level 3, area 3: the hornet queen's high, round nest.
height 42
wobble 0.8
#  x  ceiling floor
   0    20     32
  10    20     34
  25    21     37
  55    22     38
  85    21     37
 100    20     34
 109    19     32
