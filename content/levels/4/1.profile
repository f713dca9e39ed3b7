# Level 4, area 1: steep slopes down into pits and up again.
height 48
wobble 0.6
#  x  ceiling floor
   0    14     22
  15    14     22
  25    12     38   # first pit
  35    13     40
  45    17     28
  60    14     24
  75    15     24
  85    13     42   # the deep pit
  95    13     42
 105    16     26
 120    14     24
 135    12     22
 150    24     36   # down the slope
 165    26     38
 175    20     30
 189    20     30
