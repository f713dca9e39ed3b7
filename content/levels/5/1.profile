# Level 5, area 1: a rolling cave with high and low ceilings.
height 42
wobble 0.8
#  x  ceiling floor
   0    8     30
  20    6     30
  40    4     32
  60    8     27
  80    4     33
 100    3     34
 120    7     28
 140    4     33
 165    6     31
 185    8     30
 209    8     30
