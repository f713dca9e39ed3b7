# Level 3, area 3: the hornet queen's high, round nest.
height 42
wobble 0.8
#  x  ceiling floor
   0   12     32
  10    8     34
  25    4     37
  55    2     38
  85    4     37
 100    8     34
 109   10     32
