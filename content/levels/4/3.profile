# Level 4, area 3: a long climb up steep steps, then down the far side.
height 50
wobble 0.6
#  x  ceiling floor
   0   26     42
  15   24     42
  25   20     38
  35   14     34
  50   10     28
  60    6     22
  80    4     20
  95    8     26
 110   14     34
 125   20     40
 140   22     44
 160   24     42
 179   24     42
