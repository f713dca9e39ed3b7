# Level 4, area 3: a long climb up steep steps, then down the far side.
height 50
wobble 0.6
#  x  ceiling floor
   0    33     42
  15    32     42
  25    28     38
  35    24     34
  50    18     28
  60    13     22
  80    11     20
  95    16     26
 110    24     34
 125    30     40
 140    33     44
 160    32     42
 179    32     42
