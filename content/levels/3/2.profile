# Level 3, area 2: a squeeze that opens into a wide chamber, then squeezes again.
height 40
wobble 0.6
#  x  ceiling floor
   0   14     26
  20   14     25
  35   12     23
  55   15     25
  70    8     32
  90    4     35
 120    4     35
 140    8     32
 155   14     26
 175   12     25
 199   13     26
