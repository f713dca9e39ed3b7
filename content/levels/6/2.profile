# Level 6, area 2: pits and a deep well before the king's hall.
height 50
wobble 0.8
#  x  ceiling floor
   0    24     34
  15    23     34
  30    20     40   # pit
  45    20     42
  60    22     32
  80    18     30
 100    24     36
 120    20     44   # the deep well
 135    20     44
 150    20     32
 175    18     30
 195    26     38
 215    24     36
 229    24     34
