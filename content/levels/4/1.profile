# Level 4, area 1: steep slopes down into pits and up again.
height 48
wobble 0.6
#  x  ceiling floor
   0    8     22
  15    8     22
  25   10     38
  35   12     40
  45   10     28
  60    6     24
  75    8     24
  85   12     42
  95   14     42
 105   10     26
 120    6     24
 135    4     22
 150    8     36
 165   12     38
 175   10     30
 189   10     30
