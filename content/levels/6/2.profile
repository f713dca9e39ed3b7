# Level 6, area 2: pits and a deep well before the king's hall.
height 50
wobble 0.8
#  x  ceiling floor
   0   14     34
  15   12     34
  30    8     40
  45   10     42
  60   12     32
  80    6     30
 100    4     36
 120   10     44
 135   12     44
 150    8     32
 175    4     30
 195    8     38
 215   12     36
 229   14     34
