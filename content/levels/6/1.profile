# Level 6, area 1: a long, changing cave: narrows, halls and a deep dip.
height 46
wobble 0.8
#  x  ceiling floor
   0    21     32
  20    20     32
  40    23     35
  60    18     28
  75    18     26
  90    24     36
 110    26     38
 130    20     30
 145    20     28
 160    24     36
 185    26     38
 210    22     34
 229    21     32
