# Level 5, area 2: squeezes between two wide halls.
height 44
wobble 0.7
#  x  ceiling floor
   0    19     28
  15    19     28
  30    15     24
  45    17     26
  60    22     34
  90    26     38
 110    23     35
 125    19     28
 140    19     28
 155    22     34
 180    23     35
 209    20     30
