# Level 3, area 3: the hornet queen's high, round nest.
height 42
wobble 0.8
#  x  ceiling floor
   0    18     32
  10    18     34
  25    19     37
  55    20     38
  85    19     37
 100    18     34
 109    17     32
