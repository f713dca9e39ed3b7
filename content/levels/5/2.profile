# Level 5, area 2: squeezes between two wide halls.
height 44
wobble 0.7
#  x  ceiling floor
   0   14     28
  15   14     28
  30   10     24
  45   12     26
  60    6     34
  90    4     38
 110    6     35
 125   14     28
 140   16     28
 155   10     34
 180    8     35
 209   12     30
