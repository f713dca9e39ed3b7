# Level 4, area 2: three pits one after the other.
height 48
wobble 0.7
#  x  ceiling floor
   0   10     26
  15   10     26
  25   12     40
  35   14     40
  45   10     26
  70    8     25
  80   14     42
  92   16     42
 102   10     27
 125    8     26
 135   12     38
 148   12     38
 158    8     25
 185   10     26
 199   10     26
