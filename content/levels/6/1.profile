# Level 6, area 1: a long, changing cave: narrows, halls and a deep dip.
height 46
wobble 0.8
#  x  ceiling floor
   0   10     32
  20    8     32
  40    5     35
  60   10     28
  75   12     26
  90    6     36
 110    4     38
 130   10     30
 145   14     28
 160    8     36
 185    5     38
 210    8     34
 229   10     32
