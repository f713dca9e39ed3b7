# Level 5, area 1: a rolling cave with high and low ceilings.
height 42
wobble 0.8
#  x  ceiling floor
   0    19     30
  20    18     30
  40    20     32
  60    17     27
  80    21     33
 100    22     34
 120    18     28
 140    21     33
 165    19     31
 185    19     30
 209    19     30
